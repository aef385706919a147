// Copy, append and length, and the platform's comparison.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vellumoire/platform/strings.h"
#include "outside/platform/word_order_key.h"

using platform::lstrcat;
using platform::lstrcmp;
using platform::lstrcpy;
using platform::lstrlen;

namespace {

TEST(Strings, CopyAppendAndLengthTreatNullAsEmpty) {
  char buf[16] = "xxxxxxxxxxxxxxx";
  EXPECT_EQ(lstrcpy(buf, "abc"), buf);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(lstrcat(buf, "de"), buf);
  EXPECT_STREQ(buf, "abcde");
  EXPECT_EQ(buf[6], 'x');  // nothing written past the terminator
  lstrcat(buf, nullptr);
  EXPECT_STREQ(buf, "abcde");
  lstrcpy(buf, nullptr);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(lstrcpy(nullptr, "a"), nullptr);
  EXPECT_EQ(lstrcat(nullptr, "a"), nullptr);
  EXPECT_EQ(lstrlen("\xE9t\xE9"), 3);
  EXPECT_EQ(lstrlen(nullptr), 0);
}

// Texts in the order people sort them; every earlier one compares below every later one.
const std::vector<std::string> kSorted = {
    "",
    " x",
    "!",           // blanks and punctuation first
    "&#38;",       // no reference: '&' is a character of Windows-1252, so these are symbols
    "10",          // then digits, one by one
    "1992",
    "2",
    "\xB2",        // ² after 2: a digit with a mark
    "a",
    "A",
    "\xE1",        // á
    "\xC1",        // Á
    "a-b",         // punctuation before letters
    "ab",
    "ae",
    "\xE6",        // æ: as "ae", ligature mark
    "\xC6",        // Æ
    "af",
    "apple",
    "Apple",
    "banana",
    "Banana",
    "BANANA",
    "cherry",
    "cote",
    "Cote",
    "cot\xE9",     // coté
    "c\xF4te",     // côte
    "C\xF4te",     // Côte
    "c\xF4t\xE9",  // côté
    "resume",
    "r\xE9sum\xE9",  // résumé
    "\x9A",        // š: s with caron
    "\x8A",        // Š
    "ss",
    "\xDF",        // ß: as "ss"
    "sz",
    "t",
    "th",
    "\xFE",        // þ: as "th"
    "y",
    "\xFF",        // ÿ
    "\x9F",        // Ÿ
    "z",
    "\x9E",        // ž
    "\x8E",        // Ž
    "&#322;",          // ł, held as a reference: one character after every letter
    "&#321;",          // Ł: case aside first, lower case before upper case
    "&#322;a",
    "&#1073;",         // б: by code point
    "&#26481;",        // 東
    "&#26481;&#20140;",  // 東京
    "&#127881;",       // 🎉
};

TEST(Lstrcmp, OrdersAsPeopleSortWords) {
  for (std::size_t i = 0; i < kSorted.size(); ++i) {
    EXPECT_EQ(lstrcmp(kSorted[i].c_str(), kSorted[i].c_str()), 0) << kSorted[i];
    for (std::size_t j = i + 1; j < kSorted.size(); ++j) {
      EXPECT_LT(lstrcmp(kSorted[i].c_str(), kSorted[j].c_str()), 0)
          << "'" << kSorted[i] << "' < '" << kSorted[j] << "'";
      EXPECT_GT(lstrcmp(kSorted[j].c_str(), kSorted[i].c_str()), 0)
          << "'" << kSorted[j] << "' > '" << kSorted[i] << "'";
    }
  }
}

TEST(Lstrcmp, IsZeroOnlyForIdenticalTexts) {
  // Every pair of distinct one- and two-byte texts differs, whatever the bytes are.
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      char x[3] = {static_cast<char>(a), 'q', 0};
      char y[3] = {static_cast<char>(b), 'q', 0};
      int r = lstrcmp(x, y);
      if (a == b) {
        EXPECT_EQ(r, 0);
      } else {
        ASSERT_NE(r, 0) << std::hex << a << " " << b;
        ASSERT_EQ(r > 0, lstrcmp(y, x) < 0) << std::hex << a << " " << b;
      }
    }
  }
  EXPECT_EQ(lstrcmp(nullptr, ""), 0);
  EXPECT_LT(lstrcmp(nullptr, "a"), 0);
  EXPECT_NE(lstrcmp("C:\\ALBUMS\\TRIP.ALB", "C:\\ALBUMS\\trip.alb"), 0);
}

}  // namespace

// The head of the word order as a sort key: where two heads differ, their byte order is
// lstrcmp's order of the texts; identical texts have equal heads. Over random texts of
// characters that meet every step of the order (ligatures against their letters,
// superscripts against digits, accents, case, symbols, the lowest byte).
TEST(WordOrderHead, OrdersAsLstrcmpDoesWhereHeadsDiffer) {
  const char alphabet[] = "aAeE\xE6\xC6" "ss\xDF" "th\xFE\xDE" "1\xB9" "0!\x01 -\xE9\xC9\xE8\x9C\x8C\xFF\x9F\x83" "f";
  std::mt19937 random(11);
  // References beside them: characters beyond Windows-1252, in both cases, and the spellings
  // that are none ("&#38;" stands for a character Windows-1252 holds, "&#0322;" has a zero).
  const char* const references[] = {"&#322;", "&#321;", "&#26481;", "&#127881;", "&#38;", "&#0322;", "&#"};
  auto text = [&] {
    std::string s;
    for (int n = static_cast<int>(random() % 6); n > 0; --n) {
      if (random() % 4 == 0) {
        s += references[random() % (sizeof references / sizeof *references)];
      } else {
        s += alphabet[random() % (sizeof alphabet - 1)];
      }
    }
    return s;
  };
  auto headOf = [](const std::string& s) {
    std::vector<unsigned char> head(wordOrderHeadSize(s.size()));
    head.resize(wordOrderHead(s.c_str(), head.data()));
    return head;
  };
  int decided = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string a = text(), b = text();
    std::vector<unsigned char> ha = headOf(a), hb = headOf(b);
    int expected = lstrcmp(a.c_str(), b.c_str());
    if (expected == 0) {
      ASSERT_EQ(ha, hb) << "'" << a << "'";
    }
    if (ha == hb) continue;
    ++decided;
    int got = ha < hb ? -1 : 1;  // byte order, the shorter first
    ASSERT_EQ(got, expected) << "'" << a << "' against '" << b << "'";
  }
  EXPECT_GT(decided, 100000);  // the heads decided most pairs
}
