// Adding tabs: refusal of a taken category, the table of contents, the view calls.

#include <gtest/gtest.h>

#include "tests/album/album_fixture.h"

using Calls = std::vector<std::string>;
using Names = std::vector<std::string>;

TEST(AddNewTab, TakenCategoryInOtherCaseChangesNothing) {
  TestAlbum a;
  a.tab("Travel");
  a.toc();
  TTab* other = a.looseTab("TRAVEL");
  // Three spellings of one name are in play: the stored "Travel", the loose "TRAVEL" and this
  // query, so the match has to ignore case.
  EXPECT_EQ(a->isDupCategory("tRaVeL"), 1);
  EXPECT_EQ(a->addNewTab(other, nullptr, 0), 0);
  EXPECT_EQ(a->isModified(), 0);
  EXPECT_EQ(a.tabNames(), Names{"Travel"});
  EXPECT_EQ(a.tocNames(), Names{"Travel"});
  EXPECT_TRUE(a.view().calls.empty());
  delete other;  // a refused tab stays the caller's
}

struct ShowCase {
  // Passed on to the view's addTab. With 0 a showTab call follows it, with 1 addTab is the only
  // call.
  int showFlag;
  Calls calls;
};

class AddNewTabShow : public testing::TestWithParam<ShowCase> {};

TEST_P(AddNewTabShow, AppendsEntryAndTellsTheView) {
  TestAlbum a;
  a.tab("Home");
  a.toc();
  TTab* cur = a.tabAt(0);
  a->curTab = cur;
  TTab* tab = a.looseTab("Travel");
  // Marked beforehand so that the WF_SELECTED check below proves addNewTab clears the mark.
  tab->select(1);
  EXPECT_EQ(a->addNewTab(tab, nullptr, GetParam().showFlag), 1);
  EXPECT_EQ(a->isModified(), 1);
  EXPECT_EQ(a.tabNames(), (Names{"Home", "Travel"}));
  EXPECT_EQ(a.tocNames(), (Names{"Home", "Travel"}));
  EXPECT_EQ(tab->flags & WF_SELECTED, 0);
  EXPECT_EQ(a.view().calls, GetParam().calls);
  EXPECT_EQ(a->curTab, cur);
}

INSTANTIATE_TEST_SUITE_P(Flags, AddNewTabShow,
                         testing::Values(ShowCase{0, {"addTab(Travel,0)", "showTab(Travel)"}},
                                         ShowCase{1, {"addTab(Travel,1)"}}));

TEST(AddNewTab, WithoutTableOfContentsOrViewStillAdds) {
  // No view is made and toc() is not called, so a.view() must not be used here: it would
  // dereference a null pointer.
  TestAlbum a(false);
  TTab* tab = a.looseTab("Travel");
  EXPECT_EQ(a->addNewTab(tab, nullptr, 0), 1);  // no tocCan: the entry is released
  EXPECT_EQ(a.tabNames(), Names{"Travel"});
}

TEST(AddTab, GoesBeforeTheTargetsTabAndItsEntryIntoTheTable) {
  for (bool withView : {true, false}) {
    SCOPED_TRACE(withView ? "with a view" : "without a view");
    TestAlbum a(withView);
    a.tab("A", {"\\p\\a1.jpg"});
    TTab* b = a.tab("B", {"\\p\\b1.jpg"});
    a.toc();
    // The target is a picture, not a tab: its owner B gives the place, so A, B becomes A, New, B
    // in both the group and the table.
    TItem* target = a.pictureAt(b, 0);
    target->select(1);
    TTab* tab = a.looseTab("New");
    EXPECT_EQ(a->addTab(tab, target, 1), 1);
    EXPECT_EQ(a->isModified(), 1);
    EXPECT_EQ(a.tabNames(), (Names{"A", "New", "B"}));
    EXPECT_EQ(a.tocNames(), (Names{"A", "New", "B"}));
    EXPECT_EQ(target->flags & WF_SELECTED, 0);
    // The call list exists only with a view. It holds one addObject for the new entry, where
    // addNewTab reports addTab.
    if (withView) {
      EXPECT_EQ(a.view().calls, Calls{"addObject(entry New)"});
    }
  }
}

TEST(AddTab, DuplicateTestOnlyWhenAsked) {
  TestAlbum a;
  a.tab("Travel");
  a.toc();
  TTab* refused = a.looseTab("travel");
  EXPECT_EQ(a->addTab(refused, nullptr, 1), 0);
  EXPECT_EQ(a->isModified(), 0);
  EXPECT_TRUE(a.view().calls.empty());
  // The refused tab still belongs to the test, so the same object can be offered again. With 0 the
  // name test is skipped, and the null target puts it last.
  EXPECT_EQ(a->addTab(refused, nullptr, 0), 1);
  EXPECT_EQ(a.tabNames(), (Names{"Travel", "travel"}));
  EXPECT_EQ(a.tocNames(), (Names{"Travel", "travel"}));
}

TEST(AddTab, RefusesATabTheGroupAlreadyHolds) {
  // Inserting it twice would have the group destroy it twice.
  TestAlbum a;
  TTab* t = a.tab("Travel");
  a.toc();
  // The 0 turns the name test off, so this refusal comes from the tab itself being in the group,
  // not from its name.
  EXPECT_EQ(a->addTab(t, nullptr, 0), 0);
  EXPECT_EQ(a.tabNames(), Names{"Travel"});
  EXPECT_EQ(a.tocNames(), Names{"Travel"});
}
