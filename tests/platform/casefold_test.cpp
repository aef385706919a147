// AnsiUpper and AnsiLower against glibc: each Windows-1252 character through iconv to
// Unicode, towupper/towlower there, and back through iconv when Windows-1252 holds the result.

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwctype>

#include "vellumoire/platform/strings.h"
#include "tests/platform/iconv_oracle.h"

using platform::AnsiLower;
using platform::AnsiUpper;
using platform::ansiLowerChar;
using platform::ansiUpperChar;

namespace {

// What glibc makes of byte b folded by fold: the folded byte, or b when Windows-1252 has no
// such character (ß, µ) or iconv does not know b at all.
int expectedFold(int b, std::wint_t (*fold)(std::wint_t), oracle::Conversion& toWide,
                 oracle::Conversion& fromWide) {
  auto wide = toWide(oracle::byte(b));
  if (!wide || wide->size() != 4) return b;
  char32_t u;
  std::memcpy(&u, wide->data(), 4);
  char32_t folded = static_cast<char32_t>(fold(static_cast<std::wint_t>(u)));
  std::string w(4, '\0');
  std::memcpy(w.data(), &folded, 4);
  auto back = fromWide(w);
  if (!back || back->size() != 1) return b;
  return static_cast<unsigned char>((*back)[0]);
}

class CaseFold : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    ASSERT_TRUE(toWide.ok());
    ASSERT_TRUE(fromWide.ok());
  }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
  oracle::Conversion toWide{"UTF-32LE", "CP1252"};
  oracle::Conversion fromWide{"CP1252", "UTF-32LE"};
};

TEST_F(CaseFold, EveryByteFoldsAsGlibcFoldsItsCharacter) {
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(ansiUpperChar(static_cast<unsigned char>(b)), expectedFold(b, std::towupper, toWide, fromWide))
        << "upper of 0x" << std::hex << b;
    EXPECT_EQ(ansiLowerChar(static_cast<unsigned char>(b)), expectedFold(b, std::towlower, toWide, fromWide))
        << "lower of 0x" << std::hex << b;
  }
}

TEST(CaseFoldText, FoldsInPlaceAndReturnsTheText) {
  char text[] = "caf\xE9 \x9A\x9C\xFF \xDF abc";  // café šœÿ ß abc
  EXPECT_EQ(AnsiUpper(text), text);
  EXPECT_STREQ(text, "CAF\xC9 \x8A\x8C\x9F \xDF ABC");
  EXPECT_EQ(AnsiLower(text), text);
  EXPECT_STREQ(text, "caf\xE9 \x9A\x9C\xFF \xDF abc");
  EXPECT_EQ(AnsiUpper(nullptr), nullptr);
}

// A letter that Windows-1252 lacks, held as a reference, folds to its partner's reference;
// every fold the table makes is the one glibc makes.
TEST_F(CaseFold, ReferencesFoldToTheirPartnersAsGlibcFoldsThem) {
  for (char32_t u = 0x100; u < 0x20000; ++u) {
    char32_t up = platform::unicodeUpper(u), low = platform::unicodeLower(u);
    unsigned long code = u;
    if (up != u) {
      ASSERT_EQ(up, static_cast<char32_t>(std::towupper(static_cast<std::wint_t>(u)))) << std::hex << code;
    }
    if (low != u) {
      ASSERT_EQ(low, static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(u)))) << std::hex << code;
    }
  }
  struct Case {
    const char* lower;
    const char* upper;
  } cases[] = {
      {"&#322;\xF3" "d&#378;", "&#321;\xD3" "D&#377;"},   // łódź, ó a byte of its own
      {"&#337;", "&#336;"},                           // ő
      {"&#269;esk&#253;", "&#268;ESK&#253;"},        // č; &#253; is ý written out, not folded
      {"&#945;&#969;", "&#913;&#937;"},               // αω
      {"&#1084;&#1080;&#1088;", "&#1052;&#1048;&#1056;"},  // мир
      {"&#7841;", "&#7840;"},                         // ạ
      {"&#26481;&#127881;", "&#26481;&#127881;"},     // 東🎉 have no case
      {"&#322", "&#322"},                              // no reference: left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lower);
    std::string up = c.lower, down = c.upper;
    AnsiUpper(up.data());
    EXPECT_EQ(up, c.upper);
    AnsiLower(down.data());
    EXPECT_EQ(down, c.lower);
  }
}

}  // namespace
