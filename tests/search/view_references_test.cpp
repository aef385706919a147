// The view never keeps a pointer to a tab or picture the album has destroyed: searches, steps
// from match to match and removals in sequence, each followed by a removal through the table
// of contents, which makes the view look at what it holds (the sanitizer build reports a read
// of a destroyed picture).

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "tests/album/album_fixture.h"

namespace {

// A (sea1, dog), B (sea2, cat), C (sea3), with a table of contents; A current.
void threeTabs(TestAlbum& a) {
  TTab* t = a.tab("A", {"\\p\\sea1.jpg", "\\p\\dog.jpg"});
  a.tab("B", {"\\p\\sea2.jpg", "\\p\\cat.jpg"});
  a.tab("C", {"\\p\\sea3.jpg"});
  a.toc();
  a->curTab = t;
}

// Every tab and picture the album holds now.
std::set<const void*> living(TestAlbum& a) {
  std::set<const void*> alive;
  for (int i = 0; i < a.tabs().count(); ++i) {
    TTab* tab = a.tabAt(i);
    alive.insert(tab);
    for (int j = 0; j < tab->getCan()->count(); ++j) alive.insert(tab->getCan()->at(j));
  }
  return alive;
}

TTOCItem* entryFor(TestAlbum& a, const std::string& tabName) {
  for (int i = 0; i < a->tocCan->count(); ++i)
    if (TestAlbum::name(a.entryAt(i)->tab) == tabName) return a.entryAt(i);
  return nullptr;
}

TEST(ViewReferences, NothingTheViewHoldsOutlivesWhatTheAlbumDestroys) {
  struct Case {
    const char* what;
    std::function<void(TestAlbum&)> steps;
  };
  const Case cases[] = {
      {"find all, find next elsewhere, find all again",
       [](TestAlbum& a) {
         ASSERT_EQ(a->findAll(0, "sea"), 3);  // the view's picture: the first "Found" copy
         ASSERT_EQ(a->findNext(nullptr, nullptr, nullptr, nullptr, "dog"), 1);  // no view call
         ASSERT_EQ(a->findAll(0, "jpg"), 5);  // the first result and its copies are destroyed
       }},
      {"find all, find next elsewhere, the result removed",
       [](TestAlbum& a) {
         ASSERT_EQ(a->findAll(0, "sea"), 3);
         ASSERT_EQ(a->findNext(nullptr, nullptr, nullptr, nullptr, "cat"), 1);
         a->removeTab(a->foundTab);
       }},
      {"the view's picture in a tab removed while another picture is current",
       [](TestAlbum& a) {
         a.view().setItem(a.pictureAt(a.tabAt(1), 1));
         a.view().showTab(a.tabAt(2));
         a->curItem = a.pictureAt(a.tabAt(0), 0);  // the view is not told again
         a->removeTab(a.tabAt(1));
       }},
      {"the view's picture in a tab removed through its entry, another one current",
       [](TestAlbum& a) {
         a.view().setItem(a.pictureAt(a.tabAt(2), 0));
         a->curItem = a.pictureAt(a.tabAt(0), 0);
         ASSERT_EQ(a->removeItem(0, entryFor(a, "C"), 0), 1);
       }},
      {"the view's picture removed while the view selects another",
       [](TestAlbum& a) {
         TItem* cat = a.pictureAt(a.tabAt(1), 1);
         a.view().setItem(cat);
         a.view().select(a.pictureAt(a.tabAt(0), 1));
         a->removeItem(0, cat, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestAlbum a;
    threeTabs(a);
    c.steps(a);
    if (HasFatalFailure()) return;
    std::set<const void*> alive = living(a);
    const NOTEBOOK& view = a.view();
    EXPECT_TRUE(view.currentItem() == nullptr || alive.count(view.currentItem()) == 1)
        << "the view's picture was destroyed";
    EXPECT_TRUE(view.selected() == nullptr || alive.count(view.selected()) == 1)
        << "the view's selected picture was destroyed";
    EXPECT_TRUE(view.shownTab() == nullptr || alive.count(view.shownTab()) == 1)
        << "the view's tab was destroyed";
    // Removing a tab through its entry makes the view compare what it holds with the
    // removed tab's pictures.
    ASSERT_EQ(a->removeItem(0, entryFor(a, "A"), 0), 1);
  }
}

}  // namespace
