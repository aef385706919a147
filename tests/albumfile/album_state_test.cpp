// TAlbum's own state: construction, the current tab and picture, counts, the "Found" tab,
// the table of contents, and destruction in both modes.

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "tests/albumfile/fixture.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fail_each.h"

namespace {

using testing_support::AlbumBuilder;

using albumtest::Opened;
using albumtest::TempDir;

TEST(AlbumState, ANewAlbumHoldsNothingAndKeepsItsNameCutToTheField) {
  std::string longName(100, 'n');
  TAlbum album(nullptr, longName.c_str());
  EXPECT_EQ(std::string(album.fileName), longName.substr(0, 79));
  EXPECT_EQ(album.group, nullptr);
  EXPECT_EQ(album.tocCan, nullptr);
  EXPECT_EQ(album.curTab, nullptr);
  EXPECT_EQ(album.curItem, nullptr);
  EXPECT_EQ(album.foundTab, nullptr);
  EXPECT_EQ(album.writable, 1);
  EXPECT_EQ(album.onAltPath, 0);
  EXPECT_EQ(album.dirty, 0);
  EXPECT_EQ(album.formatLevel(), 14);
  EXPECT_NE(album.stream, nullptr);
  EXPECT_EQ(album.getNumberImages(), 0);
  EXPECT_EQ(album.getImageNumber(), 0);
  EXPECT_EQ(album.getCurrentTabCan(), nullptr);
  TAlbum unnamed(nullptr, nullptr);
  EXPECT_STREQ(unnamed.fileName, "");
}

class AlbumWithTabs : public ::testing::Test {
 protected:
  void SetUp() override {
    opened = std::make_unique<Opened>("");
    ASSERT_EQ(opened->status, ALBUM_NO_NAME);
    album = opened->album;
    AlbumBuilder()
        .tab("Beach").picture("b1.jpg").picture("b2.jpg")
        .tab("Travel").picture("t1.jpg")
        .tab("Found")
        .files(dir)
        .addTo(*album);
  }
  TempDir dir;
  std::unique_ptr<Opened> opened;
  TAlbum* album = nullptr;
};

TEST_F(AlbumWithTabs, ThePictureNumberCountsTheTabsBeforeTheCurrentOne) {
  EXPECT_EQ(album->getNumberImages(), 3);
  EXPECT_EQ(album->getImageNumber(), 0);  // no current tab
  album->setCurrentTab(albumtest::tabAt(*album, 0));
  EXPECT_EQ(album->getImageNumber(), 1);
  EXPECT_EQ(album->getCurrentItemCan(), albumtest::tabAt(*album, 0)->getCan());
  album->setCurrentTab(albumtest::tabAt(*album, 2));
  EXPECT_EQ(album->getImageNumber(), 4);
  TItem* item = albumtest::pictureAt(albumtest::tabAt(*album, 0), 1);
  album->setCurrentItem(item);
  EXPECT_EQ(album->getCurrentItem(), item);
}

TEST_F(AlbumWithTabs, OnlyAChangeOfTheFoundTabForgetsIt) {
  TTab* found = albumtest::tabAt(*album, 2);
  album->foundTab = found;
  album->tabModified(albumtest::tabAt(*album, 0));
  EXPECT_EQ(album->foundTab, found);
  album->tabModified(nullptr);
  EXPECT_EQ(album->foundTab, found);
  album->tabModified(found);
  EXPECT_EQ(album->foundTab, nullptr);
}

TEST_F(AlbumWithTabs, TheTableOfContentsHasOneEntryPerTabWithItsCount) {
  for (int round = 0; round < 2; ++round) {  // a rebuild replaces the old entries
    album->createTOC(5);
    CAN* toc = album->getTOCCan();
    ASSERT_NE(toc, nullptr);
    ASSERT_EQ(toc->count(), 3);
    const int counts[] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
      TTOCItem* entry = static_cast<TTOCItem*>(toc->at(i));
      EXPECT_EQ(entry->type(), TYPE_ENTRY);
      EXPECT_EQ(entry->tab, albumtest::tabAt(*album, i));
      EXPECT_EQ(entry->owner(), albumtest::tabAt(*album, i));
      EXPECT_EQ(entry->pictureCount(), counts[i]);
    }
  }
}

// Memory running out at each allocation of a rebuild in turn: an entry that cannot be made
// (or placed) is left out and the later tabs still get theirs; only a container that cannot
// be made leaves no table of contents.
TEST_F(AlbumWithTabs, ARebuildLeavesOutOnlyTheEntryThatCannotBeMade) {
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    {
      auto failing = run.fail();
      album->createTOC(0);
    }
    CAN* toc = album->getTOCCan();
    if (!run.reached()) {
      ASSERT_NE(toc, nullptr);
      EXPECT_EQ(toc->count(), 3);
      return;
    }
    if (toc == nullptr) return;  // the container itself
    EXPECT_EQ(toc->count(), 2);
    // The entries that are there follow the tabs' order.
    int previous = -1;
    for (int i = 0; i < toc->count(); ++i) {
      TTab* tab = static_cast<TTOCItem*>(toc->at(i))->tab;
      int at = album->getCurrentTabCan()->indexOf(tab);
      EXPECT_GT(at, previous);
      previous = at;
    }
  });
}

TEST(AlbumState, WithoutAGroupTheTableOfContentsIsEmpty) {
  TAlbum album(nullptr, "x");
  album.createTOC(0);
  ASSERT_NE(album.getTOCCan(), nullptr);
  EXPECT_EQ(album.getTOCCan()->count(), 0);
}

TEST_F(AlbumWithTabs, AfterDoneTheGroupAndManagerOutliveTheAlbum) {
  // done() hands the group, the table of contents and the manager to the caller; the album
  // still deletes its dictionary and stream. The caller here keeps the group's tabs
  // (without pictures) and deletes what it took.
  album->createTOC(0);
  CAN* toc = album->tocCan;
  TGroup* group = album->group;
  TBagMngr* bag = album->bagMngr;
  CAN* tabs = group->getCan();
  // Pictures' texts live in the dictionary: they go before it does.
  for (int i = 0; i < tabs->count(); ++i) static_cast<TTab*>(tabs->at(i))->getCan()->flush();
  toc->flush();
  album->done();
  opened.reset();
  EXPECT_EQ(group->type(), TYPE_GROUP);
  EXPECT_EQ(tabs->count(), 3);
  EXPECT_STREQ(group->groupName(), "Arrangements");
  delete group;
  delete toc;
  delete bag;
}

}  // namespace
