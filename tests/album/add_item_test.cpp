// Adding pictures: the duplicate refusal with its box, where an added picture ends up, and
// adding a tab through its table-of-contents entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/album/album_fixture.h"

using Names = std::vector<std::string>;

TEST(AddItem, DuplicatePathInTheCurrentTabIsRefusedWithTheBox) {
  TestAlbum a;
  TTab* home = a.tab("Home", {"\\p\\one.jpg", "\\p\\two.jpg"});
  a.tab("Other", {"\\p\\three.jpg"});
  a->curTab = home;
  a.view().setTab(home, 0);
  a.view().calls.clear();
  TItem* again = a.loosePicture(home, "\\p\\two.jpg");
  MessageBoxes boxes;
  EXPECT_EQ(a->addItem(0, again, nullptr), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            "#800 - Picture \\p\\two.jpg already exists in the category. It will not be "
            "inserted.");
  EXPECT_EQ(boxes.shown[0].caption, "Vellumoire");
  EXPECT_EQ(boxes.shown[0].style, 0x1030u);
  EXPECT_EQ(a->isModified(), 1);
  EXPECT_EQ(a.paths(home), (Names{"\\p\\one.jpg", "\\p\\two.jpg"}));
  EXPECT_TRUE(a.view().calls.empty());
  delete again;  // refused: still the caller's

  // The same path as a picture of another tab is no duplicate.
  TItem* three = a.loosePicture(home, "\\p\\three.jpg");
  EXPECT_EQ(a->addItem(0, three, nullptr), 1);
  EXPECT_TRUE(boxes.shown.size() == 1u);
  EXPECT_EQ(a.paths(home), (Names{"\\p\\one.jpg", "\\p\\two.jpg", "\\p\\three.jpg"}));
}

TEST(AddItem, WithoutCurrentTabAddsNothingAndLeavesThePictureToTheCaller) {
  TestAlbum a;
  TTab* home = a.tab("Home");
  TItem* item = a.loosePicture(home, "\\p\\one.jpg");
  MessageBoxes boxes;
  EXPECT_EQ(a->addItem(0, item, nullptr), 0);
  EXPECT_EQ(a->isModified(), 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(home->getCan()->count(), 0);
  EXPECT_TRUE(a.view().calls.empty());
  delete item;
}

// Where the picture goes: the view puts it into the page it shows; without a view, or when
// the view shows no tab, it goes at the end of the current tab. Either way its owner is the
// tab that holds it.
TEST(AddItem, AddedPictureEndsUpInATab) {
  struct Case {
    const char* what;
    bool withView;
    bool viewShowsCurrent;
  };
  for (Case c : {Case{"view shows the current tab", true, true},
                 Case{"view shows no tab", true, false}, Case{"no view", false, false}}) {
    SCOPED_TRACE(c.what);
    TestAlbum a(c.withView);
    TTab* other = a.tab("Other");
    TTab* home = a.tab("Home", {"\\p\\one.jpg"});
    a->curTab = home;
    if (c.viewShowsCurrent) a.view().setTab(home, 0);
    // The picture goes where the duplicate test looked, whatever tab it was made for.
    TItem* item = a.loosePicture(other, "\\p\\two.jpg");
    EXPECT_EQ(a->addItem(0, item, nullptr), 1);
    EXPECT_EQ(a.paths(home), (Names{"\\p\\one.jpg", "\\p\\two.jpg"}));
    EXPECT_EQ(other->getCan()->count(), 0);
    EXPECT_EQ(item->owner(), home);
    if (c.withView) {
      EXPECT_EQ(a.view().calls.back(), "addObject(\\p\\two.jpg)");
    }
  }
}

TEST(AddItem, EntryAddsItsTabWithoutDuplicateTest) {
  TestAlbum a;
  a.tab("Travel", {"\\p\\a.jpg"});
  a.toc();
  TTab* tab = a.looseTab("TRAVEL");
  TTOCItem* entry = TTOCItem::create(FIXTURE_HWND, "TRAVEL", 0, tab, a->strDict, a->bagMngr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(a->addItem(0, entry, nullptr), 1);
  EXPECT_EQ(a->isModified(), 1);
  EXPECT_EQ(a.tabNames(), (Names{"Travel", "TRAVEL"}));
  EXPECT_EQ(a.tocNames(), (Names{"Travel", "TRAVEL"}));
  delete entry;  // the album made its own entry for the tab
}

// Pictures added one after another to a tab are told from duplicates without walking the tab
// each time; whatever happens to the tab in between (pictures removed, the tab's
// order changed, its paths rewritten, another tab made current, the view showing another), an
// addition is refused exactly when the current tab holds a picture of the same path text.
TEST(AddItem, DuplicateTestHoldsThroughEveryChangeOfTheTab) {
  for (bool withView : {true, false}) {
    SCOPED_TRACE(withView ? "with a view" : "without a view");
    TestAlbum a(withView);
    TTab* tabs[] = {a.tab("Home"), a.tab("Other")};
    a->curTab = tabs[0];
    if (withView) a.view().setTab(tabs[0], 0);
    std::mt19937 random(7);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const char* dirs[] = {"\\p", "\\q", "\\p\\sub"};
    int refused = 0, added = 0;
    for (int step = 0; step < 3000; ++step) {
      CAN& current = *a->curTab->getCan();
      std::size_t what = pick(100);
      if (what < 65) {
        std::string path = std::string(dirs[pick(3)]) + "\\IMG_" + std::to_string(pick(60)) + ".JPG";
        Names held = a.paths(a->curTab);
        bool duplicate = std::find(held.begin(), held.end(), path) != held.end();
        TItem* item = a.loosePicture(a->curTab, path);
        MessageBoxes boxes;
        int result = a->addItem(0, item, nullptr);
        ASSERT_EQ(result == 0, duplicate) << "step " << step << ": " << path;
        if (result == 0) {
          delete item;
          ++refused;
        } else {
          ++added;
        }
      } else if (what < 80 && current.count() > 0) {
        auto* gone = static_cast<TItem*>(current.at(static_cast<int>(pick(static_cast<std::size_t>(current.count())))));
        a->removeItem(0, gone, 0);
      } else if (what < 88 && current.count() > 1) {
        current.exchange(0, current.at(0), current.at(current.count() - 1), 0);
      } else if (what < 92) {
        a->resetPaths(dirs[pick(2)], dirs[pick(2)]);
      } else if (what < 97) {
        a->curTab = tabs[pick(2)];
        if (withView && pick(2) == 0) a.view().setTab(a->curTab, 0);
      } else {
        MessageBoxes boxes;
        a->findAll(0, "IMG_1");  // a tab made and taken away again
        a->curTab = tabs[pick(2)];
      }
    }
    EXPECT_GT(refused, 100);
    EXPECT_GT(added, 100);
  }
}
