// Find-next: where the search starts, how it goes on into the following tabs and wraps round,
// and what it changes.

#include <gtest/gtest.h>

#include "outside/platform/cursor.h"
#include "tests/album/album_fixture.h"
#include "tests/support/watch_env.h"

using platform::HCURSOR;

namespace {

// A (a0 sea, a1, a2 sea), B (b0, b1 sea), C (c0), D (empty), Found (f0 sea, a copy).
void album(TestAlbum& a) {
  a.tab("A", {"\\p\\a0-sea.jpg", "\\p\\a1.jpg", "\\p\\a2-sea.jpg"});
  a.tab("B", {"\\p\\b0.jpg", "\\p\\b1-sea.jpg"});
  a.tab("C", {"\\p\\c0.jpg"});
  a.tab("D");
  a.tab("Found", {"\\p\\a0-sea.jpg"});
}

struct Place {
  int tab;
  int picture;  // -1: none
};

}  // namespace

struct NextCase {
  const char* what;
  Place start;    // tab -1: no starting point
  bool startTab;  // a starting tab is given
  const char* text;
  Place expected;  // tab -1: nothing found
};

class FindNext : public testing::TestWithParam<NextCase> {};

TEST_P(FindNext, FindsTheNextMatch) {
  const NextCase& c = GetParam();
  TestAlbum a;
  album(a);
  TItem* start = c.start.tab >= 0 && c.start.picture >= 0
                     ? a.pictureAt(a.tabAt(c.start.tab), c.start.picture)
                     : nullptr;
  TTab* startTab = c.startTab ? a.tabAt(c.start.tab) : nullptr;
  TTab* curTab = a.tabAt(3);
  a->curTab = curTab;
  a->curItem = nullptr;
  a.view().calls.clear();
  testing_support::resetCursor();
  HCURSOR shown = testing_support::shownCursor();
  int result = a->findNext(a.tabAt(1), a.pictureAt(a.tabAt(1), 0), start, startTab, c.text);
  EXPECT_EQ(testing_support::shownCursor(), shown);
  EXPECT_TRUE(a.view().calls.empty());
  EXPECT_EQ(a->isModified(), 0);
  if (c.expected.tab < 0) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(a->curTab, curTab);
    EXPECT_EQ(a->curItem, nullptr);
    for (int i = 0; i < a.tabs().count(); ++i) EXPECT_EQ(a.tabAt(i)->getSelItem(), nullptr);
    return;
  }
  EXPECT_EQ(result, 1);
  TTab* tab = a.tabAt(c.expected.tab);
  TItem* picture = a.pictureAt(tab, c.expected.picture);
  EXPECT_EQ(a->curTab, tab);
  EXPECT_EQ(a->curItem, picture) << TestAlbum::path(a->curItem);
  EXPECT_EQ(tab->getSelItem(), picture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindNext,
    testing::Values(
        NextCase{"after a picture, same tab", {0, 0}, true, "sea", {0, 2}},
        NextCase{"last of its tab: on into the next tab", {0, 2}, true, "sea", {1, 1}},
        NextCase{"past empty tabs into the Found tab", {1, 1}, true, "sea", {4, 0}},
        NextCase{"last tab: wraps to the first match", {4, 0}, true, "sea", {0, 0}},
        NextCase{"the only match is the start: found again", {1, 1}, true, "b1", {1, 1}},
        NextCase{
            "starting tab without a picture: its first is tested", {0, -1}, true, "sea", {0, 0}},
        NextCase{"starting tab without picture, later match", {1, -1}, true, "sea", {1, 1}},
        NextCase{
            "a picture without starting tab: from the album's start", {0, 2}, false, "sea", {0, 0}},
        NextCase{"no starting point", {-1, -1}, false, "c0", {2, 0}},
        NextCase{"case does not matter", {0, 0}, true, "A2-SEA", {0, 2}},
        NextCase{"nothing matches", {0, 0}, true, "no such text", {-1, -1}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(FindNextOf, StartPictureDecidesTheTabOverTheStartingTab) {
  TestAlbum a;
  album(a);
  // The starting tab only says there is a starting point; the picture's own tab is searched.
  EXPECT_EQ(a->findNext(nullptr, nullptr, a.pictureAt(a.tabAt(0), 0), a.tabAt(2), "sea"), 1);
  EXPECT_EQ(a->curItem, a.pictureAt(a.tabAt(0), 2));
}
