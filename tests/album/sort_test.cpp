// Sorting the table of contents with the tabs in step, and exchanging two tabs.

#include <gtest/gtest.h>

#include "outside/platform/cursor.h"
#include "tests/album/album_fixture.h"
#include "tests/support/watch_env.h"

using platform::IDC_ARROW;
using platform::LoadCursor;
using platform::SetCursor;

using Names = std::vector<std::string>;

// Each test fills a TestAlbum with tabs and calls toc() once they are all there. It then runs
// alphabetize or shuffleObjects on the album and compares the names read from the entries with
// those read from the tabs. A sort has to move both lists, while an exchange moves the tabs and
// leaves the entries.
struct SortCase {
  Names tabs;
  Names sorted;
};

class Alphabetize : public testing::TestWithParam<SortCase> {};

TEST_P(Alphabetize, SortsEntriesAndTabsAlikeAndRestoresTheCursor) {
  TestAlbum a;
  for (const std::string& name : GetParam().tabs) a.tab(name);
  a.toc();
  a->curTab = a.tabs().count() > 0 ? a.tabAt(0) : nullptr;
  // Kept as a pointer, since the same tab must stay current wherever it lands: in the b, a, c case
  // it moves from place 0 to 1.
  TTab* current = a->curTab;
  SetCursor(LoadCursor(0, IDC_ARROW));
  a->alphabetize(0);
  EXPECT_EQ(testing_support::shownCursor(), LoadCursor(0, IDC_ARROW));
  EXPECT_EQ(a.tocNames(), GetParam().sorted);
  EXPECT_EQ(a.tabNames(), GetParam().sorted);
  EXPECT_EQ(a->isModified(), 0);
  EXPECT_EQ(a->curTab, current);
  EXPECT_TRUE(a.view().calls.empty());
}

// Case decides only between names otherwise equal: Zoo comes last, and banana goes before Banana
// although the input has them the other way round.
INSTANTIATE_TEST_SUITE_P(Orders, Alphabetize,
                         testing::Values(SortCase{{}, {}}, SortCase{{"only"}, {"only"}},
                                         SortCase{{"b", "a", "c"}, {"a", "b", "c"}},
                                         SortCase{{"Zoo", "apple", "Banana", "banana"},
                                                  {"apple", "banana", "Banana", "Zoo"}},
                                         SortCase{{"e", "d", "c", "b", "a"},
                                                  {"a", "b", "c", "d", "e"}}));

TEST(AlphabetizeOf, TabsFollowTheirEntriesByIdentity) {
  // A table of contents that lacks an entry: the tabs of the exchanged entries trade places,
  // the tab without an entry keeps its place.
  TestAlbum a;
  a.tab("c");
  a.tab("x");
  a.tab("a");
  a.toc();
  TTOCItem* gone = a.entryAt(1);
  a->tocCan->detach(gone);
  delete gone;
  // Entries a and c now stand at 0 and 1 but their tabs at 2 and 0, so exchanging tabs by entry
  // position would give x, c, a.
  a->alphabetize(0);
  EXPECT_EQ(a.tocNames(), (Names{"a", "c"}));
  EXPECT_EQ(a.tabNames(), (Names{"a", "x", "c"}));
}

TEST(AlphabetizeOf, WithoutTableOfContentsDoesNothing) {
  TestAlbum a;
  a.tab("b");
  a.tab("a");
  a->alphabetize(0);
  EXPECT_EQ(a.tabNames(), (Names{"b", "a"}));
}

TEST(ShuffleObjects, ExchangesTheTabsOnly) {
  TestAlbum a;
  a.tab("A");
  a.tab("B");
  a.tab("C");
  a.toc();
  a->shuffleObjects(0, a.entryAt(0), a.entryAt(2));
  // Unlike alphabetize, which leaves the album unmodified, an exchange marks it.
  EXPECT_EQ(a->isModified(), 1);
  EXPECT_EQ(a.tabNames(), (Names{"C", "B", "A"}));
  EXPECT_EQ(a.tocNames(), (Names{"A", "B", "C"}));
}
