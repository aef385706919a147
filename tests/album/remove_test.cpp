// Removing tabs, tabs through their entries, and pictures: what becomes current, what the view
// is told and in which order, and that nothing removed stays referred to (the sanitizer build
// catches a use after free or a leak).

#include <gtest/gtest.h>

#include "tests/album/album_fixture.h"

using Calls = std::vector<std::string>;
using Names = std::vector<std::string>;

namespace {

// Three tabs: A (a1, a2), B (b1), C (empty), with a table of contents.
void threeTabs(TestAlbum& a) {
  a.tab("A", {"\\p\\a1.jpg", "\\p\\a2.jpg"});
  a.tab("B", {"\\p\\b1.jpg"});
  a.tab("C");
  // Comes after the tabs so that the table of contents has an entry for each, in the same order:
  // entry 1 is B's.
  a.toc();
}

}  // namespace

struct RemoveTabCase {
  // For the reader only: GoogleTest accepts just letters, digits and underscores in test names, so
  // the generator below names the cases by index.
  const char* what;
  int removed;      // index of the tab removed
  int current;      // index of the current tab before, -1 none
  int currentItem;  // index in the current tab of the current picture, -1 none, -2 the
                    // removed tab's first picture
  const char* newTab;
  // Expected values are texts, with "null" standing for no picture.
  const char* newItem;
  // The whole log in order; an extra, missing or swapped call fails the case.
  Calls calls;
};

class RemoveTab : public testing::TestWithParam<RemoveTabCase> {};

TEST_P(RemoveTab, MakesTheNextTabCurrentAndTellsTheView) {
  const RemoveTabCase& c = GetParam();
  TestAlbum a;
  threeTabs(a);
  TTab* removed = a.tabAt(c.removed);
  if (c.current >= 0) {
    // The fields are written directly, which allows states where the current picture lies outside
    // the current tab. With a current index of -1 both stay unset.
    a->curTab = a.tabAt(c.current);
    if (c.currentItem >= 0) a->curItem = a.pictureAt(a->curTab, c.currentItem);
    if (c.currentItem == -2) a->curItem = a.pictureAt(removed, 0);
  }
  // The removed tab is destroyed along with its pictures, so the pointer must not be used after
  // this call.
  TTab* result = a->removeTab(removed);
  EXPECT_EQ(result, a->curTab);
  EXPECT_EQ(TestAlbum::name(a->curTab), c.newTab);
  EXPECT_EQ(TestAlbum::path(a->curItem), c.newItem);
  EXPECT_EQ(a->isModified(), 1);
  EXPECT_EQ(a.tabNames().size(), 2u);
  EXPECT_EQ(a.tocNames(), a.tabNames());  // the removed tab's entry went with it
  EXPECT_EQ(a.view().calls, c.calls);
}

// The new current tab is the follower of the removed one, or the first when the last was removed,
// whichever tab was current before. In the third case A is current and B is removed, yet C becomes
// current; A's a2 was not in B, so it stays the current picture and no setItem call appears. In
// the last case C has no pictures, so the view is told setItem(null).
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveTab,
    testing::Values(
        RemoveTabCase{"first, its picture current",
                      0,
                      0,
                      1,
                      "B",
                      "\\p\\b1.jpg",
                      {"setTabs(group)", "setItem(\\p\\b1.jpg)", "setTab(B,0)", "showTab(B)"}},
        RemoveTabCase{"last: the first becomes current",
                      2,
                      2,
                      -1,
                      "A",
                      "\\p\\a1.jpg",
                      {"setTabs(group)", "setItem(\\p\\a1.jpg)", "setTab(A,0)", "showTab(A)"}},
        RemoveTabCase{"another tab's picture stays current",
                      1,
                      0,
                      1,
                      "C",
                      "\\p\\a2.jpg",
                      {"setTabs(group)", "setTab(C,0)", "showTab(C)"}},
        RemoveTabCase{"its picture current while another tab is: the following tab's first",
                      0,
                      2,
                      -2,
                      "B",
                      "\\p\\b1.jpg",
                      {"setTabs(group)", "setItem(\\p\\b1.jpg)", "setTab(B,0)", "showTab(B)"}},
        RemoveTabCase{"following tab is empty",
                      1,
                      -1,
                      -1,
                      "C",
                      "null",
                      {"setTabs(group)", "setItem(null)", "setTab(C,0)", "showTab(C)"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RemoveTabOf, OnlyTabLeavesNoCurrentTab) {
  TestAlbum a;
  TTab* only = a.tab("Only", {"\\p\\x.jpg"});
  a.toc();
  a->curTab = only;
  a->curItem = a.pictureAt(only, 0);
  // Selecting the picture in the view first makes the later check mean something: the view must
  // let go of a picture that is about to be destroyed.
  a.view().select(a->curItem);
  EXPECT_EQ(a->removeTab(only), nullptr);
  EXPECT_EQ(a->curTab, nullptr);
  EXPECT_EQ(a->curItem, nullptr);
  // The table of contents itself stays, as a container without entries.
  EXPECT_EQ(a->tocCan->count(), 0);
  EXPECT_EQ(a.view().selected(), nullptr);
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(a.view().calls,
            (Calls{"setTabs(group)", "setItem(null)", "setTab(null,0)", "showTab(null)"}));
}

TEST(RemoveTabOf, FoundTabIsForgotten) {
  TestAlbum a;
  a.tab("A", {"\\p\\a.jpg"});
  TTab* found = a.tab("Found", {"\\p\\a.jpg"});
  a.toc();
  // Both the tab and its container are remembered, and both have to be cleared, since the
  // container goes with the tab.
  a->foundTab = found;
  a->foundCan = found->getCan();
  a->removeTab(found);
  EXPECT_EQ(a->foundTab, nullptr);
  EXPECT_EQ(a->foundCan, nullptr);
  EXPECT_EQ(a->findAll(0, "zzz"), 0);  // nothing to replace, nothing touched
}

TEST(RemoveTabOf, NullOrForeignTabChangesNothing) {
  TestAlbum a;
  threeTabs(a);
  a->curTab = a.tabAt(1);
  // A null tab gives null although B is current, whereas a tab from outside the group gives the
  // current tab. The foreign one is not taken over, so the test deletes it.
  EXPECT_EQ(a->removeTab(nullptr), nullptr);
  TTab* foreign = a.looseTab("Elsewhere");
  EXPECT_EQ(a->removeTab(foreign), a.tabAt(1));
  delete foreign;
  EXPECT_EQ(a->isModified(), 0);
  EXPECT_EQ(a.tabNames(), (Names{"A", "B", "C"}));
  EXPECT_TRUE(a.view().calls.empty());
}

TEST(RemoveItemEntry, RemovesItsTabAndTheEntry) {
  struct Case {
    const char* what;
    bool withView;
    int current;  // index of the current tab
    int itemTab;  // index of the tab whose first picture is current
    // Unlike removeTab, this path picks no successor: removing the current tab leaves none
    // current.
    const char* newTab;
  };
  for (Case c : {Case{"current tab, view", true, 1, 1, "null"},
                 Case{"other tab current, view", true, 0, 0, "A"},
                 Case{"other tab current, its picture in the removed tab", true, 0, 1, "A"},
                 Case{"current tab, no view", false, 1, 1, "null"}}) {
    SCOPED_TRACE(c.what);
    TestAlbum a(c.withView);
    threeTabs(a);
    TTab* b = a.tabAt(1);
    a->curTab = a.tabAt(c.current);
    a->curItem = a.pictureAt(a.tabAt(c.itemTab), 0);
    a->foundTab = b;
    if (c.withView) {
      // The view starts out showing the tab that is about to go, with its picture selected.
      // Clearing the log afterwards leaves only the calls made by the removal.
      a.view().setTab(b, 0);
      a.view().select(a.pictureAt(b, 0));
      a.view().calls.clear();
    }
    // Removing through an entry answers 1; removing a picture, tested below, answers 0.
    EXPECT_EQ(a->removeItem(3, a.entryAt(1), 0), 1);
    EXPECT_EQ(TestAlbum::name(a->curTab), c.newTab);
    // The current picture is dropped only if it was in the removed tab B (index 1). In the third
    // case the current tab A stays while the picture becomes null.
    EXPECT_EQ(a->curItem == nullptr, c.itemTab == 1);
    EXPECT_EQ(a->foundTab, nullptr);
    EXPECT_EQ(a->isModified(), 1);
    EXPECT_EQ(a.tabNames(), (Names{"A", "C"}));
    EXPECT_EQ(a.tocNames(), (Names{"A", "C"}));
    if (c.withView) {
      // B's pictures are reported as outside the group because the tab has already left it when
      // the view is told.
      EXPECT_EQ(a.view().calls, Calls{"removeObject(toc,0,pictures of a tab outside the group)"});
      EXPECT_EQ(a.view().selected(), nullptr);
    }
  }
}

TEST(RemoveItemPicture, ClearsTheCurrentPictureAndTakesThePictureOut) {
  struct Case {
    const char* what;
    bool withView;
    int selected;  // the picture the view has selected, -1 none
  };
  for (Case c : {Case{"view selected it", true, 0}, Case{"view selected another", true, 1},
                 Case{"view selected none", true, -1}, Case{"no view", false, -1}}) {
    SCOPED_TRACE(c.what);
    TestAlbum a(c.withView);
    threeTabs(a);
    TTab* t = a.tabAt(0);
    TItem* gone = a.pictureAt(t, 0);
    TItem* other = a.pictureAt(t, 1);
    a->curTab = t;
    // The current picture is deliberately not the one removed: it is cleared all the same, while
    // the current tab stays.
    a->curItem = other;  // another picture is current
    // The tab keeps a selection of its own, which must not go on pointing at the removed picture.
    t->setSelItem(gone);
    if (c.withView && c.selected >= 0) a.view().select(a.pictureAt(t, c.selected));
    EXPECT_EQ(a->removeItem(0, gone, 5), 0);
    EXPECT_EQ(a->curItem, nullptr);
    EXPECT_EQ(a->curTab, t);
    EXPECT_EQ(a->isModified(), 1);
    EXPECT_EQ(a.paths(t), Names{"\\p\\a2.jpg"});
    EXPECT_EQ(t->getSelItem(), nullptr);
    if (c.withView) {
      EXPECT_EQ(a.view().calls, Calls{"removeObject(pictures of A,1,null)"});
      // Only the address is compared, as the picture no longer exists. Whether a selection of the
      // other picture survives is left open.
      EXPECT_NE(a.view().selected(), gone);
    }
  }
}
