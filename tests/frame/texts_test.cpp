// The library's string table and the text routines over it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/library.h"
#include "outside/platform/module.h"
#include "resources/texts.h"

namespace {

TEST(StringTable, HoldsTheTwentyThreeTextsUnderTheModuleName) {
  ASSERT_EQ(albumStringCount(), 23);
  const platform::StringEntry* table = albumStringTable();
  // Compared by position, so the table's ascending order is fixed along with its ids.
  const unsigned ids[] = {5, 7, 8, 11, 12, 13, 15, 16, 17, 18, 19, 20,
                          21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
  for (int i = 0; i < 23; ++i) {
    EXPECT_EQ(table[i].id, ids[i]);
    ASSERT_NE(table[i].text, nullptr);
    // The duplicate-picture text below is exactly 74 characters long, so it sits at this limit.
    EXPECT_LE(std::strlen(table[i].text), 74u) << table[i].id;
  }
  EXPECT_STREQ(loadText(TXT_FOUND), "Found");
  EXPECT_STREQ(loadText(TXT_PROFILE_FILE), "ZENVOLL.INI");
  EXPECT_STREQ(loadText(TXT_DUPLICATE_PICTURE),
               "#800 - Picture %s already exists in the category. It will not be inserted.");
  // These ids lie in the table's gaps, or past its last id 31, and must give an empty string, not
  // null.
  for (int id : {1, 4, 6, 9, 10, 14, 32}) EXPECT_STREQ(loadText(id), "") << id;
  EXPECT_STREQ(loadText(TXT_TOC_FOOTER), loadText(TXT_PAGE_FOOTER));
}

TEST(StringTable, SignaturesAndNoticeHaveTheirFixedLengthAndBlanks) {
  for (int id : {TXT_SIGNATURE, TXT_SIGNATURE_101, TXT_SIGNATURE_100}) {
    // Copied at once, because the next loadText call overwrites the shared buffer.
    std::string s = loadText(id);
    EXPECT_EQ(s.size(), 22u) << id;
    EXPECT_EQ(s.substr(19), "   ") << id;
    // Position 18 is the last before the blanks: 19 characters of text and 3 blanks make 22.
    EXPECT_NE(s[18], ' ') << id;
  }
  std::string notice = loadText(TXT_NOTICE);
  EXPECT_EQ(notice.size(), 31u);
  EXPECT_EQ(notice.substr(25), "      ");
  EXPECT_NE(notice[24], ' ');
}

TEST(LoadText, ReturnsTheOneSharedBuffer) {
  char* first = loadText(TXT_FOUND);
  char* second = loadText(TXT_ROOT_GROUP);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, textBuffer);
  EXPECT_STREQ(first, "Arrangements");
}

TEST(LoadTextInto, CopiesOnlyATextThatFitsMaxAndPutsItsTerminatorBehind) {
  // The header's 22-byte signature field is followed by the notice field.
  char header[22 + 32];
  std::memset(header, '#', sizeof header);
  // The limit counts characters without the terminator: all 22 fit, and the terminator lands at
  // index 22.
  EXPECT_EQ(loadTextInto(header, TXT_SIGNATURE, 22), header);
  EXPECT_EQ(std::string(header, 22), "Zenvoll Album v1.02   ");
  EXPECT_EQ(header[22], '\0');  // the first byte of the notice field
  EXPECT_EQ(header[23], '#');

  std::memset(header, '#', sizeof header);
  // One character short, so nothing is copied, not even a cut text, yet dest is still returned.
  EXPECT_EQ(loadTextInto(header, TXT_SIGNATURE, 21), header);
  for (char c : header) ASSERT_EQ(c, '#');  // dest unchanged
  EXPECT_EQ(loadTextInto(header, TXT_SIGNATURE, -1), header);
  EXPECT_EQ(header[0], '#');

  // The notice's 31 characters and its terminator fill the 32-byte field exactly, ending at index
  // 53, the last of header.
  EXPECT_EQ(loadTextInto(header + 22, TXT_NOTICE, 32), header + 22);
  EXPECT_EQ(std::string(header + 22), loadText(TXT_NOTICE));
}

}  // namespace
