// The code-page conversions against glibc's iconv tables: Windows-1252 to code page 850 and
// back, and Windows-1252 to and from UTF-8.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/strings.h"
#include "tests/platform/iconv_oracle.h"

using platform::AnsiToOem;
using platform::OemToAnsi;

namespace {

// Pushes single bytes and short texts through the platform conversions and checks them against
// iconv, or against fixed expectations where iconv gives no answer. toOem() and toAnsi() wrap a
// byte in a NUL-terminated text and convert it in place, so the loops start at 1: byte 0 would be
// an empty text. Both return unsigned char, so that bytes from 0x80 up compare equal to the int
// values in the tests.
unsigned char toOem(int b) {
  char s[2] = {static_cast<char>(b), 0};
  AnsiToOem(s, s);
  return static_cast<unsigned char>(s[0]);
}

unsigned char toAnsi(int b) {
  char s[2] = {static_cast<char>(b), 0};
  OemToAnsi(s, s);
  return static_cast<unsigned char>(s[0]);
}

TEST(AnsiToOem, EveryByteIconvConvertsGivesIconvsByte) {
  oracle::Conversion iconv850("IBM850", "CP1252");
  ASSERT_TRUE(iconv850.ok());
  int converted = 0;
  for (int b = 1; b < 256; ++b) {
    auto want = iconv850(oracle::byte(b));
    if (!want) continue;
    ++converted;
    ASSERT_EQ(want->size(), 1u);
    EXPECT_EQ(toOem(b), static_cast<unsigned char>((*want)[0])) << "0x" << std::hex << b;
  }
  // Keeps the loop from passing by skipping everything. Starting at 1 there are 127 ASCII bytes,
  // 96 from 0xA0 up, and 0x83: exactly 224.
  EXPECT_GE(converted, 128 + 96);  // ASCII, the Latin-1 half, and ƒ
}

TEST(AnsiToOem, CharactersCodePage850LacksGetTheirBestFit) {
  struct Case {
    int ansi;
    int oem;
  } cases[] = {
      {0x80, 'E'}, {0x8A, 'S'}, {0x9A, 's'}, {0x8C, 'O'}, {0x9C, 'o'}, {0x8E, 'Z'}, {0x9E, 'z'},
      {0x9F, 'Y'}, {0x91, '\''}, {0x92, '\''}, {0x93, '"'}, {0x94, '"'}, {0x96, '-'}, {0x97, '-'},
      {0x85, '.'}, {0x99, 'T'}, {0x95, 0xFA}, {0x81, '?'}, {0x8D, '?'}, {0x8F, '?'}, {0x90, '?'},
      {0x9D, '?'},
  };
  // Each fit is a single byte, even for the ellipsis 0x85, which becomes one '.'; the text keeps
  // its length and can be converted in place.
  for (const Case& c : cases) EXPECT_EQ(toOem(c.ansi), c.oem) << "0x" << std::hex << c.ansi;
  // No best fit is a control character of code page 850.
  for (int b = 0x80; b < 0xA0; ++b) EXPECT_GE(toOem(b), 0x20) << "0x" << std::hex << b;
}

TEST(OemToAnsi, EveryByteIconvConvertsGivesIconvsByteAndTheRestAPrintableFit) {
  oracle::Conversion iconv1252("CP1252", "IBM850");
  ASSERT_TRUE(iconv1252.ok());
  for (int b = 1; b < 256; ++b) {
    auto want = iconv1252(oracle::byte(b));
    if (want) {
      ASSERT_EQ(want->size(), 1u);
      EXPECT_EQ(toAnsi(b), static_cast<unsigned char>((*want)[0])) << "0x" << std::hex << b;
    } else {
      unsigned char fit = toAnsi(b);
      // iconv offers no value to compare with here, so only the range is checked: printable ASCII,
      // with DEL (0x7F) left out.
      EXPECT_TRUE(fit >= 0x20 && fit < 0x7F) << "0x" << std::hex << b;
    }
  }
}

TEST(OemToAnsi, UndoesAnsiToOemWhereCodePage850HoldsTheCharacter) {
  oracle::Conversion iconv850("IBM850", "CP1252");
  for (int b = 1; b < 256; ++b) {
    // Bytes with only a best fit cannot come back: 0x80 becomes 'E', which stays 'E'. 0xC9 goes to
    // 0x90 and returns as 0xC9.
    if (iconv850(oracle::byte(b))) {
      EXPECT_EQ(toAnsi(toOem(b)), b) << "0x" << std::hex << b;
    }
  }
}

TEST(AnsiToOem, ConvertsAWholeTextInPlaceOrIntoAnotherBuffer) {
  char name[] = "C:\\PHOTOS\\\xC9T\xC9.ALB";  // C:\PHOTOS\ÉTÉ.ALB
  // The same size is enough, terminator included, because one byte becomes one byte.
  char copy[sizeof name];
  AnsiToOem(name, copy);
  EXPECT_STREQ(copy, "C:\\PHOTOS\\\x90T\x90.ALB");
  AnsiToOem(name, name);
  EXPECT_STREQ(name, copy);
  OemToAnsi(name, name);
  EXPECT_STREQ(name, "C:\\PHOTOS\\\xC9T\xC9.ALB");
}

TEST(Utf8FromAnsi, EveryByteGivesWhatIconvGives) {
  oracle::Conversion toUtf8("UTF-8", "CP1252");
  ASSERT_TRUE(toUtf8.ok());
  const std::set<int> undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
  for (int b = 1; b < 256; ++b) {
    std::string ours = platform::utf8FromAnsi(oracle::byte(b));
    auto want = toUtf8(oracle::byte(b));
    if (want) {
      EXPECT_EQ(ours, *want) << "0x" << std::hex << b;
    } else {
      ASSERT_TRUE(undefined.count(b)) << "0x" << std::hex << b;
      // For U+0080 to U+00BF the UTF-8 lead byte is 0xC2 and the second byte equals the code
      // point, so 0x81 gives C2 81.
      EXPECT_EQ(ours, std::string("\xC2") + static_cast<char>(b));  // the C1 control
    }
    std::string back;
    ASSERT_TRUE(platform::ansiFromUtf8(ours, back)) << "0x" << std::hex << b;
    EXPECT_EQ(back, oracle::byte(b));
  }
}

TEST(AnsiFromUtf8, RefusesWhatWindows1252CannotHoldOrWhatIsNotUtf8) {
  const char* refused[] = {
      "\xC3",              // cut short
      "\xC3\x28",          // a bad continuation byte
      "\xC0\xAF",          // overlong '/'
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xFF",
  };
  for (const char* text : refused) {
    std::string out = "kept";
    EXPECT_FALSE(platform::ansiFromUtf8(text, out)) << text;
  }
  std::string out;
  ASSERT_TRUE(platform::ansiFromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC5\xA0", out));  // été € Š
  EXPECT_EQ(out, "\xE9t\xE9 \x80 \x8A");
}

}  // namespace

namespace {

// Characters that Windows-1252 lacks are kept as numeric character references, and read back.
TEST(AnsiFromUtf8, CharactersWindows1252LacksBecomeReferencesThatReadBack) {
  struct Case {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"\xC4\x80", "&#256;"},                                    // Ā
      {"\xE2\x82\xAC\xE2\x82\xB9", "\x80&#8377;"},                // €₹: the euro is a byte
      {"\xC2\x80", "&#128;"},                                    // U+0080, no byte stands for it
      {"Party \xF0\x9F\x8E\x89", "Party &#127881;"},             // 🎉, past the 16-bit plane
      {"2023-09 Krak\xC3\xB3" "w & \xC5\x81\xC3\xB3" "d\xC5\xBA", "2023-09 Krak\xF3" "w & &#321;\xF3" "d&#378;"},
      {"\xE6\x9D\xB1\xE4\xBA\xAC \xE6\x97\x85\xE8\xA1\x8C", "&#26481;&#20140; &#26053;&#34892;"},  // 東京 旅行
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string ansi;
    ASSERT_TRUE(platform::ansiFromUtf8(c.utf8, ansi));
    EXPECT_EQ(ansi, c.ansi);
    EXPECT_EQ(platform::utf8FromAnsi(ansi), c.utf8);
    EXPECT_EQ(platform::utf8FromAnsiLiteral(ansi), platform::utf8FromAnsiLiteral(c.ansi));
  }
}

// Only the form the encoder writes is read back; anything else stays the text it is.
TEST(Utf8FromAnsi, OnlyTheEncodersReferencesAreReadBack) {
  const char* kept[] = {
      "&#233;",     // é is a byte of its own: never written as a reference
      "&#0322;",    // a leading zero
      "&#x142;",    // hexadecimal
      "&#322",      // no ';'
      "&#55296;",   // a surrogate
      "&#1114112;", // past U+10FFFF
      "&#12345678;",
      "&amp; &#; &",
  };
  for (const char* text : kept) EXPECT_EQ(platform::utf8FromAnsi(text), text) << text;
  EXPECT_EQ(platform::utf8FromAnsi("a&#322;&#322;b"), "a\xC5\x82\xC5\x82" "b");
  EXPECT_EQ(platform::utf8FromAnsiLiteral("&#322;"), "&#322;");
}

}  // namespace

namespace {

TEST(AnsiCutLength, NeverCutsAReferenceInTwo) {
  struct Case {
    const char* text;
    std::size_t max, kept;
  } cases[] = {
      {"abc", 5, 3},
      {"abcdef", 4, 4},
      {"ab&#322;", 5, 2},         // the reference would be cut: the cut falls before it
      {"ab&#322;", 8, 8},
      {"ab&#322;cd", 9, 9},
      {"ab&#127881;", 10, 2},
      {"ab&#233;xy", 5, 5},       // no reference of ours: cut where asked
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ansiCutLength(c.text, c.max), c.kept) << c.text;
}

}  // namespace
