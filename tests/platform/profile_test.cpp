// Profile settings read from WIN.INI and private profiles in the Windows directory.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "outside/platform/profile.h"
#include "tests/platform/profile_fixture.h"

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::GetProfileInt;
using platform::GetProfileString;

namespace {

using Profile = profile_testing::WindowsDirectory;

// Written with each of the three line ends.
const char* const kLines[] = {
    "; iDate=3 is a comment, not a key",
    "[intl]",
    "iDate=1",
    "  sDate =  --  ",
    "sLong=  \"  quoted  \"  ",
    "sOne=\"",
    "sQuotes=\"\"",
    "sEmpty=",
    "k4=val1",
    "a = b = c",
    "no equals sign here",
    "Pr\xC9\x46=\xE9t\xE9",  // PréF=été (\x46 is the F, ending the escape before it)
    "[Other]",
    "iDate=7",
    "  [ INTL ]  trailing words",
    "iDate=99",
    "extra=from the second [intl]",
    "[broken",
    "orphan=1",
};

// The last line gets its line end too, so the text never stops in the middle of a line.
std::string joined(const char* eol) {
  std::string text;
  for (const char* line : kLines) text += std::string(line) + eol;
  return text;
}

// One lookup and its result. size is the buffer size passed in, counting the closing NUL, and the
// length of want is also the expected return value.
struct Lookup {
  const char* section;
  const char* key;
  const char* def;
  int size;
  const char* want;
};

// Of equal keys the first counts, so iDate is 1 and not 99, yet "extra" is found in the second
// [intl], so a repeated section continues the first. With size 4, "val1" is cut to "val" plus NUL.
// One pair of quotes is removed and the blanks inside stay, but a lone quote is kept. A default
// loses its trailing blanks and keeps its leading ones: "  long default" with size 6 gives "
// lon".
const Lookup kLookups[] = {
    {"intl", "iDate", "x", 80, "1"},
    {"INTL", "IDATE", "x", 80, "1"},
    {"  intl ", " idate ", "x", 80, "1"},
    {"intl", "sDate", "/", 3, "--"},
    {"intl", "sDate", "/", 2, "-"},
    {"intl", "sLong", "", 80, "  quoted  "},
    {"intl", "sOne", "", 80, "\""},
    {"intl", "sQuotes", "x", 80, ""},
    {"intl", "sEmpty", "x", 80, ""},
    {"intl", "k4", "", 4, "val"},
    {"intl", "k4", "", 5, "val1"},
    {"intl", "k4", "", 1, ""},
    {"intl", "a", "", 80, "b = c"},
    {"intl", "extra", "", 80, "from the second [intl]"},
    {"intl", "pr\xE9" "f", "", 80, "\xE9t\xE9"},
    {"Other", "iDate", "", 80, "7"},
    {"intl", "missing", "def  ", 80, "def"},
    {"intl", "missing", "  long default", 6, "  lon"},
    {"intl", "missing", nullptr, 80, ""},
    {"nosuch", "iDate", "d", 80, "d"},
    {"intl", "no equals sign here", "d", 80, "d"},
    {"intl", "; iDate", "d", 80, "d"},
    {"intl", "orphan", "d", 80, "d"},  // after a header without ']': in no section
    {"broken", "orphan", "d", 80, "d"},
    {nullptr, "iDate", "d", 80, "d"},
    {"intl", nullptr, "d", 80, "d"},
};

// The same text goes into WIN.INI and a private profile, so both functions must agree on each
// lookup for each line end. A lone "\r" has to end a line as well.
TEST_F(Profile, FindsValuesWithEveryLineEnd) {
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    write("WIN.INI", joined(eol));
    write("ZENVOLL.INI", joined(eol));
    for (const Lookup& c : kLookups) {
      std::string where = std::string(c.section ? c.section : "(null)") + "/" +
                          (c.key ? c.key : "(null)") + " size " + std::to_string(c.size) +
                          " eol " + std::to_string(std::strlen(eol));
      char out[100];
      // The fill makes an overrun visible: the byte at out[size] must still be '#'. The largest
      // size in the table is 80, so that index stays inside the 100 bytes.
      std::memset(out, '#', sizeof out);
      int n = GetProfileString(c.section, c.key, c.def, out, c.size);
      EXPECT_STREQ(out, c.want) << where;
      EXPECT_EQ(n, static_cast<int>(std::strlen(c.want))) << where;
      EXPECT_EQ(out[c.size], '#') << where;  // nothing written past the buffer
      std::memset(out, '#', sizeof out);
      EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, out, c.size, "ZENVOLL.INI"), n)
          << where;
      EXPECT_STREQ(out, c.want) << where;
    }
  }
}

// With a size of zero or less there is no room even for the NUL, so nothing is written and the
// result is 0, whether the key exists or not. A null buffer gives 0 as well, whatever size is
// claimed.
TEST_F(Profile, ABufferOfZeroIsLeftUntouched) {
  write("WIN.INI", joined("\n"));
  char out[4] = "abc";
  EXPECT_EQ(GetProfileString("intl", "iDate", "d", out, 0), 0);
  EXPECT_EQ(GetProfileString("intl", "missing", "d", out, 0), 0);
  EXPECT_EQ(GetProfileString("intl", "iDate", "d", out, -5), 0);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(GetProfileString("intl", "iDate", "d", nullptr, 10), 0);
}

// Reading takes an optional sign and the digits up to the first other character. A key that exists
// without digits gives 0; the default of -1234 is for a key that is missing. Quotes are removed
// before the number is read, so "12" in quotes gives 12.
TEST_F(Profile, GetProfileIntReadsALeadingNumber) {
  write("WIN.INI",
        "[n]\nplain=12\ntrailing=12abc\nletters=abc\nempty=\nneg=-5\nplus=+7\nblanks=  42  \n"
        "quoted=\"12\"\nbig=99999999999\nsmall=-99999999999\nsign=-\nzeros=007\n"
        // Past 32 bits the number wraps as on the platform.
        "two32=4294967296\ntwo32plus1=4294967297\nminus2to32plus1=-4294967297\n"
        "two31=2147483648\ntwo32minus1=4294967295\n");
  // The large values are taken modulo 2^32 and then read as signed: 99999999999 - 23 * 4294967296
  // = 1215752191, and 4294967295 becomes -1.
  struct Case {
    const char* key;
    int want;
  } cases[] = {
      {"plain", 12},      {"trailing", 12},       {"letters", 0}, {"empty", 0},
      {"neg", -5},        {"plus", 7},            {"blanks", 42}, {"quoted", 12},
      {"big", 1215752191}, {"small", -1215752191}, {"sign", 0},   {"zeros", 7},
      {"two32", 0},       {"two32plus1", 1},      {"minus2to32plus1", -1},
      {"two31", INT_MIN}, {"two32minus1", -1},    {"missing", -1234},
  };
  for (const Case& c : cases) EXPECT_EQ(GetProfileInt("n", c.key, -1234), c.want) << c.key;
  // A missing section, a missing file and a null section all give the caller's default.
  EXPECT_EQ(GetProfileInt("nosection", "plain", 77), 77);
  EXPECT_EQ(GetPrivateProfileInt("n", "plain", 77, "NOSUCH.INI"), 77);
  EXPECT_EQ(GetProfileInt(nullptr, "plain", 77), 77);
}

TEST_F(Profile, AMissingOrUnreadableFileGivesTheDefault) {
  char out[16];
  EXPECT_EQ(GetProfileString("intl", "iDate", "0", out, sizeof out), 1);  // no WIN.INI at all
  EXPECT_STREQ(out, "0");
  // A directory has a name that can be found but no content that can be read, and must act like a
  // missing file.
  ASSERT_EQ(::mkdir((dir + "/DIR.INI").c_str(), 0700), 0);  // a directory, not a file
  EXPECT_EQ(GetPrivateProfileString("a", "b", "dflt", out, sizeof out, "DIR.INI"), 4);
  EXPECT_STREQ(out, "dflt");
  EXPECT_EQ(GetPrivateProfileString("a", "b", "dflt", out, sizeof out, ""), 4);
  EXPECT_EQ(GetPrivateProfileString("a", "b", "dflt", out, sizeof out, nullptr), 4);
  ::setenv("ALBUM_WINDIR", (dir + "/nonexistent").c_str(), 1);
  EXPECT_EQ(GetProfileInt("intl", "iDate", 5), 5);
}

// A NUL spoils its whole line: the first sDate is dropped rather than cut to "bro", and iDate is
// 2, not 3. A spoiled header still ends the section before it but starts none, so x and y belong
// to no section, even where the NUL follows the bracket.
TEST_F(Profile, LinesThatAreNotTextAreSkipped) {
  using namespace std::string_literals;
  // The s suffix keeps the length of each literal; converted from a plain pointer, the text would
  // end at its first NUL.
  write("WIN.INI",
        "[intl]\nsDate=bro\0ken\nsDate=.\n"s      // a key line holding NUL: the next one counts
        "\0iDate=3\niDate=2\n"s                    // NUL before the key
        "[se\0c]\nx=in no section\n"s              // a header holding NUL ends [intl]
        "[sec]\0\ny=after a bad header\n"s);
  char out[16];
  EXPECT_EQ(GetProfileString("intl", "sDate", "/", out, sizeof out), 1);
  EXPECT_STREQ(out, ".");
  EXPECT_EQ(GetProfileInt("intl", "iDate", 9), 2);
  EXPECT_EQ(GetProfileString("intl", "x", "d", out, sizeof out), 1);
  EXPECT_EQ(GetProfileString("sec", "x", "d", out, sizeof out), 1);
  EXPECT_EQ(GetProfileString("sec", "y", "d", out, sizeof out), 1);
  EXPECT_STREQ(out, "d");
}

// The key iDate comes after all the huge lines, so it is found just when each of them has been
// passed over completely. A size of 10 leaves room for 9 characters and the NUL, and out[10]
// guards the byte behind.
TEST_F(Profile, LinesOfAnyLengthAreReadWithoutOverrunningTheBuffer) {
  std::string huge(3 << 20, 'x');
  write("WIN.INI", "[intl]\n" + huge + "\n" +             // a 3 MiB line without '='
                       huge + "=not this key\n" +         // a 3 MiB key
                       "long=" + huge + "\n" +            // a 3 MiB value
                       "quoted=\"" + huge + "\"\n" +
                       "iDate=2\n");
  char out[11];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(GetProfileString("intl", "long", "", out, 10), 9);
  EXPECT_STREQ(out, "xxxxxxxxx");
  EXPECT_EQ(out[10], '#');
  // The closing quote lies 3 MiB beyond the buffer, yet the opening one must still go, so quotes
  // are judged on the whole value and not on the part that fits.
  EXPECT_EQ(GetProfileString("intl", "quoted", "", out, 10), 9);
  EXPECT_STREQ(out, "xxxxxxxxx");
  EXPECT_EQ(GetProfileInt("intl", "iDate", 0), 2);
  EXPECT_EQ(GetProfileInt("intl", "nokey", 6), 6);
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
TEST_F(Profile, BinaryGarbageNeverCrashesAndGivesDefaults) {
  std::string garbage;
  unsigned x = 12345;
  for (int i = 0; i < (1 << 20); ++i) {
    x = x * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    garbage += static_cast<char>(x >> 24);
  }
  write("WIN.INI", garbage);
  char out[8];
  EXPECT_EQ(GetProfileString("VELLUMOIRE", "ALTERNATEPICTUREPATH", "", out, sizeof out), 0);
  EXPECT_EQ(GetProfileInt("INTL", "IDATE", 0), 0);
}

// Left in place, the three bytes would stand before the bracket, the first line would not count as
// a header, and iDate would give the default 0.
TEST_F(Profile, AByteOrderMarkBeforeTheTextIsIgnored) {
  write("WIN.INI", "\xEF\xBB\xBF[intl]\r\niDate=2\r\n");
  EXPECT_EQ(GetProfileInt("intl", "iDate", 0), 2);
}

}  // namespace
