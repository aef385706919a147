// TTab: names, the selected picture, copies into another album, and CAN's copying constructor.

#include "vellumoire/objects/tab.h"

#include <memory>
#include <gtest/gtest.h>

#include <string>

#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/strdict.h"
#include "vellumoire/meter/meter.h"
#include "tests/objects/sample_set.h"

namespace {

// Drives single tabs made without a dictionary or manager, and whole sets from TabSet::sample(),
// through renaming, copying and deletion. The copy tests pass this meter to copyTabs, which
// reports progress through step() and learns from cancelled() whether to stop. cancelled() turns
// true once steps reaches cancelAfter; the default of -1 never cancels, while 0 cancels before the
// first step.
struct CountingMeter : TMetrDlg {
  CountingMeter() : TMetrDlg(nullptr, 0, "", "", 1) {}
  void step(int n) override { steps += n; }
  int cancelled() override { return cancelAfter >= 0 && steps >= cancelAfter; }
  int steps = 0;
  int cancelAfter = -1;
};

TEST(Tab, NamesAreCutOnCreateAndRefusedOnRename) {
  std::string longName(100, 'n');
  std::unique_ptr<TTab> tab(TTab::create(0, longName.c_str(), nullptr, nullptr));
  char buf[128];
  EXPECT_EQ(tab->getName(buf, sizeof buf), TAB_NAME_MAX);
  EXPECT_EQ(tab->rename(longName.c_str()), 0);
  EXPECT_EQ(tab->rename(""), 0);
  EXPECT_EQ(tab->rename(nullptr), 0);
  // The 79-character name is accepted, so the refusals above come from length or emptiness, not
  // from renaming as such.
  EXPECT_EQ(tab->rename(std::string(79, 'r').c_str()), 1);
  EXPECT_EQ(tab->rename("Travel"), 1);
  EXPECT_TRUE(tab->isNamed("Travel"));
  EXPECT_FALSE(tab->isNamed("travel"));
  EXPECT_EQ(tab->type(), TYPE_TAB);
  std::unique_ptr<TTab> unnamed(TTab::create(0, nullptr, nullptr, nullptr));
  EXPECT_TRUE(unnamed->isNamed(""));
}

TEST(Tab, SelectAndDeselectTheFlag) {
  std::unique_ptr<TTab> tab(TTab::create(0, "T", nullptr, nullptr));
  tab->select(0);
  EXPECT_TRUE(tab->flags & WF_SELECTED);
  tab->deselect();
  EXPECT_FALSE(tab->flags & WF_SELECTED);
}

// The copies go into the other album's dictionary and manager, keep the tab's name, flags and
// selected picture, and the meter steps once per picture.
TEST(Tab, CopyTabsIntoAnotherAlbum) {
  auto source = TabSet::sample();
  TabSet target;
  int ok = 0;
  target.dict = TStrDict::create(&ok, 1);
  target.bag = TBagMngr::create(nullptr, target.dict);
  CountingMeter meter;
  target.tabs = CAN::copyTabs(*source->tabs, 7, target.dict, target.bag, nullptr, &meter, 48);
  ASSERT_NE(target.tabs, nullptr);
  // "Travel" holds three pictures and "Empty" none, hence three steps.
  EXPECT_EQ(meter.steps, 3);
  EXPECT_EQ(target.describe(), source->describe());
  TTab* copy = static_cast<TTab*>(target.tabs->at(0));
  EXPECT_EQ(copy->hWnd(), 7u);
  EXPECT_EQ(copy->dict(), target.dict);
  EXPECT_NE(copy->getSelItem(), nullptr);
  // The selection must be the copy's own item; one pointing into the source would dangle once the
  // source is destroyed.
  EXPECT_NE(copy->getSelItem(), static_cast<TTab*>(source->tabs->at(0))->getSelItem());
  EXPECT_FALSE(target.dict->failed());
  // The source is untouched, its cursor too.
  EXPECT_EQ(source->tabs->count(), 2);
}

TEST(Tab, CancelledMeterStopsTheCopyBetweenTabs) {
  auto source = TabSet::sample();
  CountingMeter meter;
  // 0 >= 0 holds before any picture is copied, so the result is an empty container, not null.
  meter.cancelAfter = 0;
  std::unique_ptr<CAN> copy(CAN::copyTabs(*source->tabs, 0, source->dict, source->bag, nullptr, &meter, 48));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->count(), 0);
}

TEST(Tab, DestroyingATabDestroysItsPictures) {
  auto set = TabSet::sample();
  TTab* travel = static_cast<TTab*>(set->tabs->at(0));
  std::uint32_t dir = static_cast<TItem*>(travel->getCan()->at(0))->dirIndex();
  // Of the three pictures in "Travel" only rome.jpg and paris.jpg lie in \pics, so the directory
  // has two uses.
  EXPECT_EQ(set->bag->uses(dir), 2);
  // Detached first, because the set's destructor flushes its container and must not meet a tab
  // already deleted here.
  set->tabs->detach(travel);
  delete travel;
  EXPECT_EQ(set->bag->uses(dir), 0);
}

}  // namespace
