// Every allocation of every editing and search operation fails in turn: the album stays
// consistent (what it refers to is alive and its own), and nothing is leaked (the sanitizer
// build checks the leaks).

#include <gtest/gtest.h>

#include <functional>

#include "tests/album/album_fixture.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fail_each.h"

namespace {

// The table of contents stands for tabs of the group; the current tab and picture, and the
// "Found" tab, are the album's.
void expectConsistent(TestAlbum& a) {
  CAN& tabs = a.tabs();
  for (int i = 0; a->tocCan != nullptr && i < a->tocCan->count(); ++i)
    EXPECT_GE(tabs.indexOf(a.entryAt(i)->tab), 0) << "entry " << i;
  if (a->curTab != nullptr) {
    EXPECT_GE(tabs.indexOf(a->curTab), 0);
  }
  if (a->foundTab != nullptr) {
    EXPECT_GE(tabs.indexOf(a->foundTab), 0);
  }
  if (a->curItem != nullptr) {
    ASSERT_GE(tabs.indexOf(a->curItem->owner()), 0);
    EXPECT_GE(a->curItem->owner()->getCan()->indexOf(a->curItem), 0);
  }
  for (int i = 0; i < tabs.count(); ++i) {
    TTab* t = a.tabAt(i);
    for (int j = 0; j < t->getCan()->count(); ++j) EXPECT_EQ(a.pictureAt(t, j)->owner(), t);
  }
}

struct Operation {
  const char* name;
  // Runs the operation on a prepared album; releases what the operation left to the caller.
  std::function<void(TestAlbum&)> run;
};

void prepare(TestAlbum& a) {
  TTab* one = a.tab("One", {"\\p\\a.jpg", "\\p\\b.jpg"});
  a.tab("Two", {"\\p\\a.jpg", "\\p\\c.jpg"});
  a.tab("Found", {"\\p\\b.jpg"});
  a.toc();
  a->foundTab = a.tabAt(2);
  a->curTab = one;
  a->curItem = a.pictureAt(one, 1);
  a.view().setTab(one, 0);
}

const Operation kOperations[] = {
    {"addNewTab",
     [](TestAlbum& a) {
       TTab* t = a.looseTab("Three");
       if (t != nullptr && a->addNewTab(t, nullptr, 0) == 0) delete t;
     }},
    {"addTab",
     [](TestAlbum& a) {
       TTab* t = a.looseTab("Three");
       if (t != nullptr && a->addTab(t, a.pictureAt(a.tabAt(1), 0), 1) == 0) delete t;
     }},
    {"addItem",
     [](TestAlbum& a) {
       TItem* p = a.loosePicture(a->curTab, "\\p\\new.jpg");
       if (p != nullptr && a->addItem(0, p, nullptr) == 0) delete p;
     }},
    {"removeTab", [](TestAlbum& a) { a->removeTab(a.tabAt(0)); }},
    {"removeItem entry", [](TestAlbum& a) { a->removeItem(0, a.entryAt(1), 0); }},
    {"removeItem picture", [](TestAlbum& a) { a->removeItem(0, a->curItem, 0); }},
    {"alphabetize", [](TestAlbum& a) { a->alphabetize(0); }},
    {"findAll", [](TestAlbum& a) { a->findAll(0, "jpg"); }},
    {"findAll again",
     [](TestAlbum& a) {
       a->findAll(0, "a.jpg");
       a->findAll(0, "jpg");
     }},
};

}  // namespace

TEST(AllocationFailure, EveryOperationStaysConsistent) {
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
      TestAlbum a;
      prepare(a);
      a.view().recording = false;
      {
        auto failing = run.fail();
        op.run(a);
      }
      expectConsistent(a);
    }, 10000);
  }
}
