// Find-all: what becomes of the previous result, the current tab and picture, and the view.

#include <gtest/gtest.h>

#include <algorithm>

#include "outside/platform/cursor.h"
#include "tests/album/album_fixture.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fail_each.h"
#include "tests/support/watch_env.h"

using platform::HCURSOR;

using Calls = std::vector<std::string>;
using Names = std::vector<std::string>;

namespace {

// A (sea1, dog), B (sea1 again, sea2), with a table of contents; A current.
void seaside(TestAlbum& a) {
  // sea1.jpg stands in both tabs under different captions, so a test can tell by the caption which
  // of the two was copied into the result.
  TTab* t = a.tab("A");
  a.picture(t, "\\p\\sea1.jpg", "first");
  a.picture(t, "\\p\\dog.jpg", "dog");
  TTab* b = a.tab("B");
  a.picture(b, "\\p\\sea1.jpg", "second");
  a.picture(b, "\\p\\sea2.jpg", "other");
  a.toc();
  // Set directly on the album: the first test compares the view's whole call list without clearing
  // it, so this setup must leave no call behind.
  a->curTab = t;
}

std::string captionOf(TItem* item) {
  char caption[64];
  item->getCaption(caption, sizeof caption);
  return caption;
}

}  // namespace

TEST(FindAll, GathersEachPathOnceFromItsFirstPlaceAndShowsTheResult) {
  TestAlbum a;
  seaside(a);
  // Three pictures match but only two paths: A gives sea1.jpg, B's sea1.jpg repeats it and is
  // passed over, and B's sea2.jpg is the second.
  EXPECT_EQ(a->findAll(9, "sea"), 2);
  TTab* found = a.tabAt(2);
  EXPECT_EQ(a.tabNames(), (Names{"A", "B", "Found"}));
  EXPECT_EQ(a.paths(found), (Names{"\\p\\sea1.jpg", "\\p\\sea2.jpg"}));
  EXPECT_EQ(captionOf(a.pictureAt(found, 0)), "first");  // from the earlier tab
  // The 9 handed to the search is the window handle the new tab is made with.
  EXPECT_EQ(found->hWnd(), 9u);
  EXPECT_EQ(a->foundTab, found);
  EXPECT_EQ(a->curTab, found);
  EXPECT_EQ(a->curItem, a.pictureAt(found, 0));
  EXPECT_EQ(a.tocNames(), a.tabNames());
  EXPECT_EQ(a->isModified(), 0);
  // The whole list is compared, so an extra, missing or reordered view call fails here.
  EXPECT_EQ(a.view().calls, (Calls{"setTab(Found,0)", "showTab(Found)", "addTab(Found,0)",
                                   "setItem(\\p\\sea1.jpg)"}));
  // The copied pictures stay where they were.
  EXPECT_EQ(a.paths(a.tabAt(0)), (Names{"\\p\\sea1.jpg", "\\p\\dog.jpg"}));
}

TEST(FindAll, NothingFoundChangesNothing) {
  TestAlbum a;
  seaside(a);
  // This search leaves a result that the failing one below could wrongly drop or replace.
  ASSERT_EQ(a->findAll(0, "dog"), 1);
  TTab* found = a->foundTab;
  a.view().calls.clear();
  EXPECT_EQ(a->findAll(0, "no such picture"), 0);
  EXPECT_EQ(a->foundTab, found);
  EXPECT_EQ(a->curTab, found);
  EXPECT_EQ(a.paths(found), Names{"\\p\\dog.jpg"});
  EXPECT_EQ(a.tabNames(), (Names{"A", "B", "Found"}));
  EXPECT_TRUE(a.view().calls.empty());
}

TEST(FindAll, RepeatedSearchReplacesThePreviousResult) {
  struct Case {
    const char* what;
    bool currentPictureInOldResult;
    const char* currentAfter;
  };
  for (Case c : {Case{"current picture in the old result", true, "\\p\\sea1.jpg"},
                 Case{"current picture elsewhere", false, "\\p\\dog.jpg"}}) {
    SCOPED_TRACE(c.what);
    TestAlbum a;
    seaside(a);
    ASSERT_EQ(a->findAll(0, "sea"), 2);
    if (!c.currentPictureInOldResult) {
      // Moves the current place to dog.jpg in A, outside the old result, so that replacing that
      // result does not touch the current picture.
      a->curTab = a.tabAt(0);
      a->curItem = a.pictureAt(a.tabAt(0), 1);
    }
    a.view().calls.clear();
    // The old result is walked like any tab: its copies add no second path.
    EXPECT_EQ(a->findAll(0, "jpg"), 3);
    EXPECT_EQ(a.tabNames(), (Names{"A", "B", "Found"}));
    TTab* found = a.tabAt(2);
    EXPECT_EQ(a->foundTab, found);
    EXPECT_EQ(a->curTab, found);
    // Six pictures match "jpg" (two each in A, B and the old result), and three paths remain:
    // sea1.jpg and dog.jpg from A, then sea2.jpg from B.
    EXPECT_EQ(a.paths(found), (Names{"\\p\\sea1.jpg", "\\p\\dog.jpg", "\\p\\sea2.jpg"}));
    // Compared by path, because the picture that was current may have gone with the old result.
    EXPECT_EQ(TestAlbum::path(a->curItem), c.currentAfter);
    EXPECT_EQ(a.tocNames(), a.tabNames());
    EXPECT_EQ(a.view().shownTab(), found);
  }
}

TEST(FindAll, RenamedResultStaysAsAnOrdinaryTab) {
  TestAlbum a;
  seaside(a);
  ASSERT_EQ(a->findAll(0, "dog"), 1);
  TTab* old = a->foundTab;
  // Only the case of the first letter changes, which is enough for the next search to leave this
  // tab alone and put a new one after it.
  old->rename("found");
  EXPECT_EQ(a->findAll(0, "sea2"), 1);
  EXPECT_EQ(a.tabNames(), (Names{"A", "B", "found", "Found"}));
  EXPECT_EQ(a.paths(old), Names{"\\p\\dog.jpg"});
  EXPECT_EQ(a->foundTab, a.tabAt(3));
  EXPECT_EQ(a.tocNames(), a.tabNames());
}

TEST(FindAll, WithoutViewStillGathers) {
  TestAlbum a(false);
  seaside(a);
  EXPECT_EQ(a->findAll(0, "SEA"), 2);
  EXPECT_EQ(a->curTab, a->foundTab);
  EXPECT_EQ(TestAlbum::path(a->curItem), "\\p\\sea1.jpg");
}

// The tab that was current is deselected only when a result replaces it as the current tab;
// the wait cursor goes back on every way out.
TEST(FindAll, DeselectsThePreviousCurrentTabAndPutsTheCursorBack) {
  struct Case {
    const char* what;
    const char* text;
    bool failFirstAllocation;  // the new tab cannot be made
    int result;
  };
  for (Case c : {Case{"found", "sea", false, 2}, Case{"nothing found", "zzz", false, 0},
                 Case{"no text", nullptr, false, 0}, Case{"no memory for the tab", "sea", true, 0}}) {
    SCOPED_TRACE(c.what);
    TestAlbum a;
    seaside(a);
    TTab* previous = a->curTab;
    // The bit starts set, so finding it cleared afterwards can only be the search's doing.
    previous->select(1);
    testing_support::resetCursor();
    HCURSOR shown = testing_support::shownCursor();
    int result;
    {
      // 1 makes the first allocation fail and 0 none; the block ends the failing before the checks
      // below run.
      testing_support::AllocationFailure failing(c.failFirstAllocation ? 1 : 0);
      result = a->findAll(0, c.text);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(testing_support::shownCursor(), shown);
    // Both sides are truth values: with a result of 2 the bit must be gone, with 0 it must still
    // be set.
    EXPECT_EQ((previous->flags & WF_SELECTED) == 0, c.result > 0);
    EXPECT_EQ(a->curTab == previous, c.result == 0);
  }
}

// Letters that Windows-1252 lacks are held as references ("&#322;" is ł); the search matches
// them without regard to case, in paths and captions, as it matches the letters it holds.
TEST(FindAll, LettersHeldAsReferencesMatchWithoutRegardToCase) {
  struct Case {
    const char* text;
    Names expected;
  } cases[] = {
      {"&#322;&#243;d", {}},                                        // not the form stored: no letter
      {"&#322;\xF3" "d&#378;", {"\\p\\&#321;\xD3" "D&#377;\\a.jpg", "\\p\\b.jpg"}},  // łódź finds ŁÓDŹ
      {"&#321;", {"\\p\\&#321;\xD3" "D&#377;\\a.jpg", "\\p\\b.jpg"}},  // Ł finds ł in a caption
      {"d&#378;\\a", {"\\p\\&#321;\xD3" "D&#377;\\a.jpg"}},        // across the folder's end
      {"&#128141;", {"\\p\\c.jpg"}},                                 // 💍 has no case
      {"&#1084;&#1080;&#1088;", {"\\p\\c.jpg"}},                    // мир finds МИР
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestAlbum a;
    TTab* t = a.tab("A");
    a.picture(t, "\\p\\&#321;\xD3" "D&#377;\\a.jpg", "trip");
    a.picture(t, "\\p\\b.jpg", "&#322;\xF3" "d&#378;");
    a.picture(t, "\\p\\c.jpg", "Hochzeit &#128141; &#1052;&#1048;&#1056;");
    a.toc();
    a->curTab = t;
    int found = a->findAll(0, c.text);
    EXPECT_EQ(found, static_cast<int>(c.expected.size()));
    if (found > 0) {
      EXPECT_EQ(a.paths(a->foundTab), c.expected);
    }
    // The one picture's own test agrees.
    for (int i = 0; i < 3; ++i) {
      TItem* p = a.pictureAt(t, i);
      bool listed = std::find(c.expected.begin(), c.expected.end(), TestAlbum::path(p)) != c.expected.end();
      EXPECT_EQ(p->matches(c.text) != 0, listed) << TestAlbum::path(p);
    }
  }
}

// Every allocation of a find-all failing in turn: when it says every copy was made, its
// result holds every matching path; otherwise it says what it left out (or that no tab could
// be made), so that a caller never takes a shortened result for the whole.
TEST(FindAll, TellsWhenAFailedAllocationLeftACopyOut) {
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    TestAlbum a;
    seaside(a);
    a.view().recording = false;
    int unmade = 0, count = 0;
    {
      auto failing = run.fail();
      count = a->findAll(0, "sea", &unmade);
    }
    if (unmade == 0) {
      EXPECT_EQ(count, 2);
    } else {
      EXPECT_TRUE(unmade == -1 || unmade > 0) << unmade;
      EXPECT_LE(count, 2);
    }
    if (!run.reached()) {
      EXPECT_EQ(unmade, 0);
    }
  }, 10000);
}
