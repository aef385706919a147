// The headless view: what it shows, and the model work it does for the album when pictures and
// table-of-contents entries are added and removed.

#include "vellumoire/notebook/notebook.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fail_each.h"

namespace {

// A document of three tabs A, B, C and a table of contents with entries for A and C.
struct Document : NotebookDocument {
  int ok = 0;
  std::unique_ptr<TStrDict> dict{TStrDict::create(&ok, 0)};
  std::unique_ptr<TBagMngr> bag{TBagMngr::create(nullptr, dict.get())};
  std::unique_ptr<CAN> tabs{CAN::create(48)};
  std::unique_ptr<CAN> toc{CAN::create(48)};
  bool withToc = true;
  Document() {
    for (const char* name : {"A", "B", "C"}) tabs->append(TTab::create(0, name, dict.get(), bag.get()));
    toc->append(entryFor(0));
    toc->append(entryFor(2));
  }
  ~Document() override {
    toc->flush();
    tabs->flush();
  }
  TTab* tab(int i) const { return static_cast<TTab*>(tabs->at(i)); }
  TTOCItem* entryFor(int i) const {
    char name[80];
    tab(i)->getName(name, sizeof name);
    return TTOCItem::create(0, name, 0, tab(i), dict.get(), bag.get());
  }
  TItem* picture(const char* path, TTab* parent) const {
    return TItem::fromFile(0, path, nullptr, dict.get(), bag.get(), parent);
  }
  CAN* notebookTOC() override { return withToc ? toc.get() : nullptr; }
  CAN* notebookTabs() override { return tabs.get(); }
  std::vector<TTab*> tocOrder() const {
    std::vector<TTab*> out;
    for (int i = 0; i < toc->count(); ++i) out.push_back(static_cast<TTOCItem*>(toc->at(i))->tab);
    return out;
  }
};

TEST(Notebook, TracksWhatItShows) {
  Document doc;
  NOTEBOOK view;
  view.setDocument(&doc);
  view.setTabs(doc.tabs.get());
  view.setTab(doc.tab(1), 0);
  EXPECT_EQ(view.shownTab(), doc.tab(1));
  view.showTab(doc.tab(2));
  EXPECT_EQ(view.shownTab(), doc.tab(2));
  TItem* p = doc.picture("\\a.jpg", doc.tab(2));
  doc.tab(2)->getCan()->append(p);
  view.setItem(p);
  EXPECT_EQ(view.currentItem(), p);
  view.showItem(nullptr);
  EXPECT_EQ(view.currentItem(), nullptr);
  EXPECT_EQ(view.tabs(), doc.tabs.get());
  view.reset();
  EXPECT_EQ(view.shownTab(), nullptr);
  EXPECT_EQ(view.tabs(), nullptr);
}

TEST(Notebook, NewPictureGoesIntoTheShownTabElseItsOwner) {
  Document doc;
  NOTEBOOK view;
  view.setDocument(&doc);
  TItem* first = doc.picture("\\1.jpg", doc.tab(0));
  view.addObject(first);  // nothing shown: its owner's tab
  EXPECT_EQ(doc.tab(0)->getCan()->indexOf(first), 0);
  view.showTab(doc.tab(1));
  TItem* second = doc.picture("\\2.jpg", doc.tab(0));
  view.addObject(second);
  EXPECT_EQ(doc.tab(1)->getCan()->indexOf(second), 0);
  EXPECT_EQ(second->owner(), doc.tab(1));
}

// A new entry takes its tab's place: the table of contents keeps the group's order.
TEST(Notebook, NewEntryGoesToItsTabsPlace) {
  Document doc;
  NOTEBOOK view;
  view.setDocument(&doc);
  view.addObject(doc.entryFor(1));
  EXPECT_EQ(doc.tocOrder(), (std::vector<TTab*>{doc.tab(0), doc.tab(1), doc.tab(2)}));
  // A tab that comes last.
  doc.tabs->append(TTab::create(0, "D", doc.dict.get(), doc.bag.get()));
  view.addObject(doc.entryFor(3));
  EXPECT_EQ(doc.tocOrder().back(), doc.tab(3));
}

// Without a table of contents the view keeps the entry and releases it (no leak).
TEST(Notebook, UnplacedEntryIsReleasedByTheView) {
  Document doc;
  doc.withToc = false;
  {
    NOTEBOOK view;
    view.setDocument(&doc);
    view.addObject(doc.entryFor(1));
    NOTEBOOK noDocument;
    noDocument.addObject(doc.entryFor(0));
  }
  EXPECT_EQ(doc.toc->count(), 2);
}

TEST(Notebook, RemovingThePictureDetachesTheSelectedOne) {
  Document doc;
  NOTEBOOK view;
  view.setDocument(&doc);
  TItem* a = doc.picture("\\a.jpg", doc.tab(0));
  TItem* b = doc.picture("\\b.jpg", doc.tab(0));
  CAN* can = doc.tab(0)->getCan();
  can->append(a);
  can->append(b);
  view.setItem(b);
  view.select(b);
  view.removeObject(can, 1, nullptr);
  EXPECT_EQ(can->indexOf(b), -1);
  EXPECT_EQ(can->count(), 1);
  EXPECT_EQ(view.selected(), nullptr);
  EXPECT_EQ(view.currentItem(), nullptr);
  delete b;
  // Nothing selected: nothing detached.
  view.removeObject(can, 1, nullptr);
  EXPECT_EQ(can->count(), 1);
}

TEST(Notebook, RemovingATabTakesItsEntryOutAndDestroysIt) {
  Document doc;
  NOTEBOOK view;
  view.setDocument(&doc);
  view.setTabs(doc.tabs.get());
  view.showTab(doc.tab(2));
  view.removeObject(doc.toc.get(), 0, doc.tab(2)->getCan());
  EXPECT_EQ(doc.tocOrder(), (std::vector<TTab*>{doc.tab(0)}));
  EXPECT_EQ(view.shownTab(), nullptr);
  // A container no entry stands for: nothing happens.
  view.removeObject(doc.toc.get(), 0, doc.tab(1)->getCan());
  EXPECT_EQ(doc.toc->count(), 1);
}

TEST(Notebook, TabLeavingTheSetIsNoLongerShown) {
  Document doc;
  NOTEBOOK view;
  view.showTab(doc.tab(1));
  TTab* gone = doc.tab(1);
  doc.tabs->detach(gone);
  view.setTabs(doc.tabs.get());
  EXPECT_EQ(view.shownTab(), nullptr);
  delete gone;
}

}  // namespace

namespace {

// When memory runs out while an entry is placed, the entry is kept by the view or released:
// never lost unowned, never a crash.
TEST(Notebook, PlacingAnEntryWhenMemoryRunsOut) {
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    Document doc;
    TTOCItem* entry = doc.entryFor(1);
    {
      NOTEBOOK view;
      view.setDocument(&doc);
      auto failing = run.fail();
      view.addObject(entry);
    }
    if (run.reached()) {
      EXPECT_GE(doc.toc->count(), 2);
    } else {
      EXPECT_EQ(doc.toc->count(), 3);
    }
  }, 1000);
}

}  // namespace
