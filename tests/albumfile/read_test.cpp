// Opening an album: the status codes, writable and the alternate picture path, the selection
// and the "Found" tab, the merge mode, and the new empty album of initialize.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "outside/platform/cursor.h"
#include "vellumoire/platform/files.h"
#include "tests/albumfile/fixture.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fault_env.h"
#include "tests/support/watch_env.h"
#include "tests/support/fail_each.h"

using platform::HCURSOR;

namespace {

using testing_support::AlbumBuilder;

using albumtest::Opened;
using albumtest::readBytes;
using albumtest::tabAt;
using albumtest::TempDir;
using albumtest::writeBytes;

// A view that records what the album asked of it.
class RecordingView : public NOTEBOOK {
 public:
  void reset() override {
    ++resets;
    NOTEBOOK::reset();
  }
  void showItem(TItem* item) override {
    ++shows;
    shown = item;
    NOTEBOOK::showItem(item);
  }
  int resets = 0, shows = 0;
  TItem* shown = nullptr;
};

const testing_support::AlbumShape kTrip = {
    {"Beach", {{"b1.jpg", "Sand"}, {"b2.jpg", ""}}, false, 1},
    {"Found", {{"f1.jpg", ""}}},
    {"Travel", {{"t1.jpg", "Train"}}, true},
    {"Found", {}},
};

TEST(Read, AnAlbumReadInNormalModeChoosesItsTabPictureFoundTabAndContents) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("trip.alb")), ALBUM_OK);
  RecordingView view;
  TAlbum album(&view, dir.lib("trip.alb").c_str());
  view.setDocument(&album);
  ASSERT_EQ(album.initialize(3, 0, 0), ALBUM_OK);
  EXPECT_EQ(album.hWnd, 3u);
  EXPECT_EQ(album.writable, 1);
  EXPECT_EQ(view.resets, 1);
  EXPECT_EQ(albumtest::tabNames(album),
            (std::vector<std::string>{"Beach", "Found", "Travel", "Found"}));
  // The marked tab is current; the selected picture is the first tab's.
  EXPECT_EQ(album.curTab, tabAt(album, 2));
  EXPECT_EQ(album.curItem, albumtest::pictureAt(tabAt(album, 0), 1));
  EXPECT_EQ(view.shows, 1);
  EXPECT_EQ(view.shown, album.curItem);
  EXPECT_EQ(album.foundTab, tabAt(album, 1));  // the first of the two
  ASSERT_NE(album.tocCan, nullptr);
  EXPECT_EQ(album.tocCan->count(), 4);
  EXPECT_EQ(album.getNumberImages(), 4);
  view.setDocument(nullptr);
}

TEST(Read, WithoutAMarkedTabTheFirstTabIsSelectedAndWithoutTabsNothingIs) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder().tab("One").picture("a.jpg").tab("Two").files(dir).save(dir.lib("plain.alb")),
            ALBUM_OK);
  EXPECT_EQ(AlbumBuilder().files(dir).save(dir.lib("empty.alb")), ALBUM_OK);
  {
    Opened plain(dir.lib("plain.alb"));
    ASSERT_EQ(plain.status, ALBUM_OK);
    EXPECT_EQ(plain.album->curTab, tabAt(*plain.album, 0));
    EXPECT_NE(plain.album->curTab->flags & WF_SELECTED, 0);
    EXPECT_EQ(plain.album->curItem, nullptr);  // no selected picture anywhere
  }
  RecordingView view;
  TAlbum album(&view, dir.lib("empty.alb").c_str());
  ASSERT_EQ(album.initialize(1, 0, 0), ALBUM_OK);
  EXPECT_EQ(album.curTab, nullptr);
  EXPECT_EQ(album.curItem, nullptr);
  EXPECT_EQ(view.shows, 0);
  ASSERT_NE(album.tocCan, nullptr);
  EXPECT_EQ(album.tocCan->count(), 0);
}

TEST(Read, MergeModeDeselectsTheMarkedTabAndLeavesTheRestAlone) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("trip.alb")), ALBUM_OK);
  RecordingView view;
  TAlbum album(&view, dir.lib("trip.alb").c_str());
  ASSERT_EQ(album.read(album.fileName, 0, 0, 1), ALBUM_OK);
  EXPECT_EQ(album.strDict->mode(), 1);
  EXPECT_EQ(tabAt(album, 2)->flags & WF_SELECTED, 0);
  EXPECT_EQ(album.curTab, nullptr);
  EXPECT_EQ(album.curItem, nullptr);
  EXPECT_EQ(album.foundTab, nullptr);
  EXPECT_EQ(album.tocCan, nullptr);
  EXPECT_EQ(view.shows + view.resets, 0);
}

TEST(Read, AnAlbumWithoutAViewHasNoTableOfContents) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("trip.alb")), ALBUM_OK);
  TAlbum album(nullptr, dir.lib("trip.alb").c_str());
  ASSERT_EQ(album.read(album.fileName, 0, 0, 0), ALBUM_OK);
  EXPECT_EQ(album.curTab, tabAt(album, 2));
  EXPECT_EQ(album.tocCan, nullptr);
}

TEST(Read, AnEmptyNameIsStatus6AndTouchesNothing) {
  TAlbum album(nullptr, "");
  album.writable = 7;
  EXPECT_EQ(album.read("", 0, 0, 0), ALBUM_NO_NAME);
  EXPECT_EQ(album.read(nullptr, 0, 0, 0), ALBUM_NO_NAME);
  EXPECT_EQ(album.writable, 7);
  EXPECT_FALSE(album.stream->isOpen());
}

// Damaged and foreign files: the status, no objects made from them, and the file untouched.
// A file that holds no album (none, empty, shorter than a header) may be made anew; any other
// may hold an album that could not be read, and the new empty album may not be saved over it.
TEST(Read, AFileThatCannotBeReadGivesItsStatusAndANewEmptyAlbum) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("good.alb")), ALBUM_OK);
  const std::string good = readBytes(dir.host("good.alb"));
  std::string level13 = good;
  level13[56] = 13;
  std::string foreign = good;
  foreign.replace(0, 7, "Zanvoll");
  std::string cut = good.substr(0, good.size() - 3);
  struct Case {
    const char* what;
    std::string bytes;
    int status;
    bool writable;
    bool exists = true;  // false: no file at all
  } cases[] = {
      {"missing", "", ALBUM_CANNOT_OPEN, false, false},
      {"empty", "", ALBUM_READ_ERROR, true},
      {"short", good.substr(0, 40), ALBUM_READ_ERROR, true},
      {"one byte short of a header", good.substr(0, HEADER_SIZE - 1), ALBUM_READ_ERROR, true},
      {"level 13", level13, ALBUM_OLD_FORMAT, false},
      {"signature", foreign, ALBUM_BAD_SIGNATURE, false},
      {"a header alone", good.substr(0, HEADER_SIZE), ALBUM_READ_ERROR, false},
      {"cut in the sections", cut, ALBUM_READ_ERROR, false},
  };
  for (const Case& c : cases) {
    std::string name = std::string("case-") + std::to_string(&c - cases) + ".alb";
    if (c.exists) writeBytes(dir.host(name), c.bytes);
    {
      Opened opened(dir.lib(name));
      EXPECT_EQ(opened.status, c.status) << c.what;
      EXPECT_EQ(opened.album->writable != 0, c.writable) << c.what;
      // The new empty album.
      ASSERT_NE(opened.album->group, nullptr) << c.what;
      EXPECT_STREQ(opened.album->group->groupName(), "Arrangements");
      EXPECT_EQ(opened.album->group->getCan()->count(), 0);
      ASSERT_NE(opened.album->tocCan, nullptr);
      EXPECT_EQ(opened.album->tocCan->count(), 0);
      EXPECT_EQ(std::string(opened.album->signature(), 22), "Zenvoll Album v1.02   ");
      EXPECT_EQ(opened.album->formatLevel(), 14);
      EXPECT_EQ(opened.album->curTab, nullptr);
      EXPECT_EQ(opened.album->save(0, opened.album->fileName, 0),
                c.writable ? ALBUM_OK : ALBUM_NOT_SAVEABLE) << c.what;
    }
    if (c.writable) {
      EXPECT_EQ(Opened(dir.lib(name)).status, ALBUM_OK) << c.what << ": made anew";
    } else if (c.exists) {
      EXPECT_EQ(readBytes(dir.host(name)), c.bytes) << c.what;
    } else {
      EXPECT_FALSE(albumtest::hostExists(dir.host(name)));
    }
  }
}

// One fault of the moment while a good album is read (an allocation failing, one I/O error)
// leaves a new empty album: it may not be saved over the album it failed on, only under
// another name, after which it saves in place as any album.
TEST(Read, AFaultWhileReadingNeverLetsTheNewAlbumBeSavedOverTheFile) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("trip.alb")), ALBUM_OK);
  const std::string before = readBytes(dir.host("trip.alb"));
  for (const testing_support::Failing& fault :
       {testing_support::Failing::allocation(), testing_support::Failing::fileCall(EIO)}) {
    long failures = 0;
    testing_support::walkEachFailure(fault, [&](testing_support::FailureRun& run) {
      NOTEBOOK view;
      TAlbum album(&view, dir.lib("trip.alb").c_str());
      view.setDocument(&album);
      testing_support::resetFaults();
      int status;
      {
        auto failing = run.fail();
        status = album.initialize(1, 0, 0);
      }
      if (status != ALBUM_OK) {
        ++failures;
        EXPECT_EQ(album.writable, 0);
        EXPECT_EQ(album.save(0, nullptr, 0), ALBUM_NOT_SAVEABLE);
        EXPECT_EQ(album.save(0, album.fileName, 0), ALBUM_NOT_SAVEABLE);
        if (album.group != nullptr) {
          const std::string copy = dir.lib("copy.alb");
          EXPECT_EQ(album.save(0, copy.c_str(), 1), ALBUM_OK);
          EXPECT_EQ(album.save(0, copy.c_str(), 0), ALBUM_OK);
        }
      }
      view.setDocument(nullptr);
      EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
    });
    EXPECT_GT(failures, 0) << fault.what();
  }
}

TEST(Read, AFileOfLevel13MakesNoObjects) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("good.alb")), ALBUM_OK);
  std::string bytes = readBytes(dir.host("good.alb"));
  bytes[56] = 13;
  writeBytes(dir.host("old.alb"), bytes);
  TAlbum album(nullptr, dir.lib("old.alb").c_str());
  EXPECT_EQ(album.read(album.fileName, 0, 0, 0), ALBUM_OLD_FORMAT);
  EXPECT_EQ(album.strDict, nullptr);
  EXPECT_EQ(album.bagMngr, nullptr);
  EXPECT_EQ(album.group, nullptr);
}

TEST(Read, AMissingFileGivesANewAlbumThatCannotBeSavedUnderItsName) {
  TempDir dir;
  Opened opened(dir.lib("none.alb"));
  ASSERT_EQ(opened.status, ALBUM_CANNOT_OPEN);
  EXPECT_EQ(opened.album->writable, 0);
  EXPECT_EQ(opened.album->save(0, opened.album->fileName, 1), ALBUM_NOT_SAVEABLE);
  EXPECT_FALSE(albumtest::hostExists(dir.host("none.alb")));
  Opened unnamed("");
  EXPECT_EQ(unnamed.status, ALBUM_NO_NAME);
  ASSERT_NE(unnamed.album->group, nullptr);
}

TEST(Read, AFileThatOnlyAllowsReadingOpensReadOnly) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("trip.alb")), ALBUM_OK);
  // The open for reading and writing is refused as for a read-only file.
  testing_support::resetFaults();
  testing_support::failFileCallAt(1, EACCES, testing_support::CALL_OPEN);
  Opened opened(dir.lib("trip.alb"));
  testing_support::resetFaults();
  EXPECT_EQ(opened.status, ALBUM_OK);
  EXPECT_EQ(opened.album->writable, 0);
  EXPECT_EQ(opened.album->save(0, nullptr, 0), ALBUM_NOT_SAVEABLE);
  EXPECT_EQ(opened.album->save(0, opened.album->fileName, 0), ALBUM_NOT_SAVEABLE);
}

TEST(Read, TheAlternatePicturePathDecidesWhetherAnAlbumMaySaveInPlace) {
  struct Case {
    const char* profile;  // the ZENVOLL.INI text; NULL: no file
    const char* name;     // as the album is named
    bool onAltPath;
  } cases[] = {
      {"[VELLUMOIRE]\nALTERNATEPICTUREPATH=D:\\PICTURES\n", "D:\\ALBUMS\\TRIP.ALB", true},
      {"[VELLUMOIRE]\nALTERNATEPICTUREPATH=D:\\PICTURES\n", "d:\\albums\\trip.alb", false},
      {"[vellumoire]\nalternatepicturepath=d:\\pictures\n", "D:\\ALBUMS\\TRIP.ALB", true},
      {"[VELLUMOIRE]\nALTERNATEPICTUREPATH=D:\\PICTURES\n", "E:\\ALBUMS\\TRIP.ALB", false},
      {"[VELLUMOIRE]\nALTERNATEPICTUREPATH=D:\\PICTURES\n", "DOGS.ALB", false},
      {"[VELLUMOIRE]\nALTERNATEPICTUREPATH=D\n", "DOGS.ALB", true},
      {"[VELLUMOIRE]\nALTERNATEPICTUREPATH=d\n", "D:\\X.ALB", true},
      {"[VELLUMOIRE]\nALTERNATEPICTUREPATH=DX\n", "DOGS.ALB", false},
      {"[VELLUMOIRE]\nALTERNATEPICTUREPATH=\n", "DOGS.ALB", false},
      {"[VELLUMOIRE]\nOTHER=D\n", "DOGS.ALB", false},
      {"[ELSEWHERE]\nALTERNATEPICTUREPATH=D\n", "DOGS.ALB", false},
      {nullptr, "DOGS.ALB", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.profile != nullptr) writeBytes(dir.host("ZENVOLL.INI"), c.profile);
    TAlbum album(nullptr, c.name);
    EXPECT_EQ(album.read(c.name, 0, 0, 0), ALBUM_CANNOT_OPEN);  // the files do not exist
    EXPECT_EQ(album.onAltPath, c.onAltPath ? 1 : 0) << c.profile << " " << c.name;
  }
}

// onAltPath tells that the album's file once lay on that drive: a later read of another
// name does not clear it.
TEST(Read, TheAlternatePathMarkStaysThroughALaterRead) {
  TempDir dir;
  writeBytes(dir.host("ZENVOLL.INI"), "[VELLUMOIRE]\nALTERNATEPICTUREPATH=D\n");
  TAlbum album(nullptr, "DOGS.ALB");
  EXPECT_EQ(album.read("DOGS.ALB", 0, 0, 0), ALBUM_CANNOT_OPEN);
  EXPECT_EQ(album.onAltPath, 1);
  EXPECT_EQ(album.read("CATS.ALB", 0, 0, 0), ALBUM_CANNOT_OPEN);
  EXPECT_EQ(album.onAltPath, 1);
}

TEST(Read, AnAlbumOnTheAlternatePathOpensButMayNotSaveInPlace) {
  TempDir dir;
  setenv("ALBUM_DRIVE_Q", dir.host().c_str(), 1);
  EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("trip.alb")), ALBUM_OK);
  writeBytes(dir.host("ZENVOLL.INI"), "[VELLUMOIRE]\r\nALTERNATEPICTUREPATH=Q:\\PICTURES\r\n");
  const std::string before = readBytes(dir.host("trip.alb"));
  Opened opened("Q:\\trip.alb");
  unsetenv("ALBUM_DRIVE_Q");
  EXPECT_EQ(opened.status, ALBUM_OK);
  EXPECT_EQ(opened.album->onAltPath, 1);
  EXPECT_EQ(opened.album->writable, 0);
  EXPECT_EQ(opened.album->save(0, opened.album->fileName, 0), ALBUM_NOT_SAVEABLE);
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
}

TEST(Read, EveryAllocationFailureWhileOpeningIsAStatusAndLeaksNothing) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("trip.alb")), ALBUM_OK);
  const std::string before = readBytes(dir.host("trip.alb"));
  const std::string name = dir.lib("trip.alb");
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    const long n = run.nth();
    NOTEBOOK view;
    TAlbum* album = nullptr;
    int status = -1;
    testing_support::resetCursor();
    HCURSOR shown = testing_support::shownCursor();
    {
      auto failing = run.fail();
      album = new (std::nothrow) TAlbum(&view, name.c_str());
      if (album != nullptr) status = album->initialize(1, 0, 0);
    }
    // The wait cursor goes away on every way out.
    EXPECT_EQ(testing_support::shownCursor(), shown) << n;
    if (album != nullptr) {
      // Whatever failed, the album is either the file's or a new empty one, or says which
      // object could not be made.
      if (status == ALBUM_OK) {
        EXPECT_EQ(albumtest::tabNames(*album).size(), 4u) << n;
      }
      // A dictionary that cannot be made while reading ends initialize at once: no new
      // album is built around it.
      if (status == ALBUM_NO_DICTIONARY) {
        EXPECT_EQ(album->group, nullptr) << n;
        EXPECT_EQ(album->bagMngr, nullptr) << n;
        EXPECT_EQ(album->tocCan, nullptr) << n;
      }
      delete album;
    }
    EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
    if (!run.reached()) {
      EXPECT_EQ(status, ALBUM_OK);
    }
  });
}

}  // namespace
