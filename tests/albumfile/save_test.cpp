// Saving: admission, the temporary file, the target's replacement, and what the album goes
// on with afterwards.

#include <gtest/gtest.h>

#include <unistd.h>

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
#include "tests/support/fail_each.h"
#include "tests/support/fault_env.h"
#include "tests/support/watch_env.h"

using platform::HCURSOR;

namespace {

using testing_support::AlbumBuilder;

using albumtest::hostExists;
using albumtest::Opened;
using albumtest::readBytes;
using albumtest::TempDir;
using albumtest::writeBytes;

const testing_support::AlbumShape& kTrip = albumtest::kBeachAndTravel;

// Adds one more tab, so that a save has something new to write.
void edit(TempDir& dir, TAlbum& album, const char* name = "Snow") {
  AlbumBuilder({{name, {{"s1.jpg", "Ski"}}}}).files(dir).addTo(album);
  album.modified(1);
}

std::vector<std::string> namesIn(const std::string& libName) {
  Opened check(libName);
  EXPECT_EQ(check.status, ALBUM_OK) << libName;
  return albumtest::tabNames(*check.album);
}

class Save : public ::testing::Test {
 protected:
  void SetUp() override {
    EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("trip.alb")), ALBUM_OK);
    before = readBytes(dir.host("trip.alb"));
  }
  TempDir dir;
  std::string before;
};

TEST_F(Save, WithoutANameOnlyTellsWhetherTheAlbumMaySaveInPlace) {
  Opened opened(dir.lib("trip.alb"));
  ASSERT_EQ(opened.status, ALBUM_OK);
  EXPECT_EQ(opened.album->save(0, nullptr, 1), ALBUM_OK);
  opened.album->writable = 0;
  EXPECT_EQ(opened.album->save(0, nullptr, 1), ALBUM_NOT_SAVEABLE);
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
}

TEST_F(Save, InPlaceReplacesTheFileThroughTheTemporaryFileAndReopensIt) {
  Opened opened(dir.lib("trip.alb"));
  ASSERT_EQ(opened.status, ALBUM_OK);
  edit(dir, *opened.album);
  testing_support::resetCursor();
  HCURSOR shown = testing_support::shownCursor();
  ASSERT_EQ(opened.album->save(0, opened.album->fileName, 0), ALBUM_OK);
  EXPECT_EQ(testing_support::shownCursor(), shown);
  EXPECT_EQ(opened.album->dirty, 0);
  EXPECT_EQ(opened.album->writable, 1);
  EXPECT_TRUE(opened.album->stream->isOpen());
  EXPECT_FALSE(hostExists(dir.host("QKVER10.TMP")));
  // The saved album, read by another album object (the file is open for reading only).
  EXPECT_EQ(namesIn(dir.lib("trip.alb")),
            (std::vector<std::string>{"Beach", "Travel", "Snow"}));
  // It goes on: its texts still read, and it saves again.
  char path[PATH_TEXT_SIZE];
  albumtest::pictureAt(albumtest::tabAt(*opened.album, 0), 0)->getPath(path, sizeof path);
  EXPECT_EQ(std::string(path), dir.lib("b1.jpg"));
  edit(dir, *opened.album, "Rain");
  ASSERT_EQ(opened.album->save(0, opened.album->fileName, 0), ALBUM_OK);
  EXPECT_EQ(namesIn(dir.lib("trip.alb")),
            (std::vector<std::string>{"Beach", "Travel", "Snow", "Rain"}));
}

TEST_F(Save, UnderANewNameLeavesTheOldFileAndMovesTheAlbumToTheNewOne) {
  ASSERT_EQ(::mkdir(dir.host("other").c_str(), 0755), 0);
  Opened opened(dir.lib("trip.alb"));
  edit(dir, *opened.album);
  std::string target = dir.lib("other/copy.alb");
  ASSERT_EQ(opened.album->save(0, target.c_str(), 1), ALBUM_OK);
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
  EXPECT_EQ(std::string(opened.album->fileName), target);
  EXPECT_EQ(opened.album->dirty, 0);
  EXPECT_FALSE(hostExists(dir.host("other/QKVER10.TMP")));
  EXPECT_FALSE(hostExists(dir.host("QKVER10.TMP")));
  EXPECT_EQ(namesIn(target), (std::vector<std::string>{"Beach", "Travel", "Snow"}));
}

TEST_F(Save, ANameThatDiffersOnlyInCaseIsANewNameAndPassesTheAdmissionTest) {
  Opened opened(dir.lib("trip.alb"));
  ASSERT_EQ(opened.status, ALBUM_OK);
  std::string upper = dir.lib("TRIP.ALB");
  // The album holds its file with writing denied: the test open is refused.
  EXPECT_EQ(opened.album->save(0, upper.c_str(), 1), ALBUM_NOT_SAVEABLE);
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
  // Once it let go of its file, the admission test opens it without changing it.
  opened.album->closeFile();
  edit(dir, *opened.album);
  EXPECT_EQ(opened.album->save(0, upper.c_str(), 1), ALBUM_OK);
  EXPECT_EQ(namesIn(dir.lib("trip.alb")),
            (std::vector<std::string>{"Beach", "Travel", "Snow"}));
}

TEST_F(Save, ANameWithoutABackslashPutsTheTemporaryFileInTheCurrentDirectory) {
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir.host().c_str()), 0);
  {
    Opened opened("trip.alb");
    ASSERT_EQ(opened.status, ALBUM_OK);
    edit(dir, *opened.album);
    writeBytes(dir.host("QKVER10.TMP"), "an old temporary file");
    EXPECT_EQ(opened.album->save(0, "trip.alb", 0), ALBUM_OK);
    EXPECT_FALSE(hostExists(dir.host("QKVER10.TMP")));
  }
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(namesIn(dir.lib("trip.alb")), (std::vector<std::string>{"Beach", "Travel", "Snow"}));
}

TEST_F(Save, NamesThatCannotHoldTheTemporaryFileFailBeforeAnythingIsWritten) {
  Opened opened(dir.lib("trip.alb"));
  ASSERT_EQ(opened.status, ALBUM_OK);
  // A directory part of 69 characters leaves no room for QKVER10.TMP in 79.
  std::string deep = "\\" + std::string(67, 'd') + "\\x.alb";
  writeBytes(dir.host("QKVER10.TMP"), "someone's file");
  struct Case {
    std::string name;
  } cases[] = {{deep}, {dir.lib("QKVER10.TMP")}, {dir.lib("qkver10.tmp")}, {std::string(90, 'x')}};
  for (const Case& c : cases) {
    testing_support::resetFaults();
    EXPECT_EQ(opened.album->save(0, c.name.c_str(), 1), ALBUM_NOT_SAVED) << c.name;
    EXPECT_EQ(testing_support::fileCallCount(), 0) << c.name;  // nothing was even opened
  }
  EXPECT_EQ(readBytes(dir.host("QKVER10.TMP")), "someone's file");
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
}

// An empty name designates no file, not even for an album that has none yet: the save is
// refused before any file call, so no QKVER10.TMP is left in the current directory.
TEST_F(Save, AnEmptyNameIsRefusedBeforeAnyFileCall) {
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir.host().c_str()), 0);
  struct Case {
    const char* what;
    const char* album;  // the album's own name
    bool merge;
    int status;
  } cases[] = {
      {"save of an unnamed album", "", false, ALBUM_NOT_SAVEABLE},
      {"save of a named album", "trip.alb", false, ALBUM_NOT_SAVEABLE},
      {"saveMerge", "trip.alb", true, ALBUM_NOT_SAVED},
  };
  for (const Case& c : cases) {
    Opened opened(c.album);
    edit(dir, *opened.album);
    testing_support::resetFaults();
    int status = c.merge ? opened.album->saveMerge("", 0, 1) : opened.album->save(0, "", 1);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(testing_support::fileCallCount(), 0) << c.what;
    EXPECT_FALSE(hostExists(dir.host("QKVER10.TMP"))) << c.what;
    EXPECT_STREQ(opened.album->fileName, c.album) << c.what;
  }
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
}

TEST_F(Save, ANewTargetThatCannotBeOpenedIsRefusedAndNothingIsTouched) {
  Opened opened(dir.lib("trip.alb"));
  std::string target = dir.lib("missing-dir/x.alb");
  EXPECT_EQ(opened.album->save(0, target.c_str(), 1), ALBUM_NOT_SAVEABLE);
  EXPECT_EQ(std::string(opened.album->fileName), dir.lib("trip.alb"));
  EXPECT_EQ(opened.album->writable, 1);
}

// A failed save never deletes a file that was there before it, nor the album's own file
// however its path is written; it removes only what its own admission test created.
TEST_F(Save, AFailedSaveDeletesOnlyTheEmptyTargetItsAdmissionMade) {
  writeBytes(dir.host("other.txt"), "not an album, but someone's");
  struct Case {
    const char* what;
    std::string target;
    bool existedBefore;
  } cases[] = {
      {"new target", dir.lib("new.alb"), false},
      {"existing file", dir.lib("other.txt"), true},
  };
  for (const Case& c : cases) {
    Opened opened(dir.lib("trip.alb"));
    ASSERT_EQ(opened.status, ALBUM_OK);
    std::string content = c.existedBefore ? readBytes(dir.host("other.txt")) : "";
    // The first write fails: the first write of the temporary file.
    testing_support::resetFaults();
    testing_support::failFileCallAt(1, EIO, testing_support::CALL_WRITE);
    EXPECT_EQ(opened.album->save(0, c.target.c_str(), 1), ALBUM_NOT_SAVED) << c.what;
    testing_support::resetFaults();
    std::string host = dir.host(c.target.substr(dir.lib("").size()));
    EXPECT_EQ(hostExists(host), c.existedBefore) << c.what;
    if (c.existedBefore) {
      EXPECT_EQ(readBytes(host), content) << c.what;
    }
    EXPECT_FALSE(hostExists(dir.host("QKVER10.TMP"))) << c.what;
    EXPECT_EQ(std::string(opened.album->fileName), dir.lib("trip.alb"));
  }
  // The album's own file, written another way, with its stream let go so that the admission
  // test passes.
  Opened opened(dir.lib("trip.alb"));
  opened.album->closeFile();
  std::string own = dir.lib(".\\trip.alb");
  testing_support::resetFaults();
  testing_support::failFileCallAt(1, EIO, testing_support::CALL_WRITE);
  EXPECT_EQ(opened.album->save(0, own.c_str(), 1), ALBUM_NOT_SAVED);
  testing_support::resetFaults();
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
}

// The admission test asks whether the target exists; when that look-up runs out of memory,
// the answer is no "no such file": an existing file is never taken for a new one, emptied by
// the test, and then deleted when the save fails.
TEST_F(Save, AFailedSaveNeverEmptiesAnExistingTargetWhateverAllocationFails) {
  writeBytes(dir.host("other.txt"), "not an album, but someone's");
  const std::string content = readBytes(dir.host("other.txt"));
  const std::string target = dir.lib("other.txt");
  testing_support::walkEachFailure(
      testing_support::Failing::allocation(), [&](testing_support::FailureRun& run) {
        Opened opened(dir.lib("trip.alb"));
        ASSERT_EQ(opened.status, ALBUM_OK);
        testing_support::resetFaults();
        testing_support::failFileCallAt(1, ENOSPC, testing_support::CALL_WRITE);  // the save fails after admission
        int status;
        {
          auto failing = run.fail();
          status = opened.album->save(0, target.c_str(), 1);
        }
        testing_support::resetFaults();
        EXPECT_NE(status, ALBUM_OK);
        EXPECT_TRUE(hostExists(dir.host("other.txt")));
        EXPECT_EQ(readBytes(dir.host("other.txt")), content);
      });
}

TEST_F(Save, AFailedSaveOfAReadOnlyAlbumLeavesItReadOnly) {
  testing_support::resetFaults();
  testing_support::failFileCallAt(1, EACCES, testing_support::CALL_OPEN);
  Opened opened(dir.lib("trip.alb"));
  testing_support::resetFaults();
  ASSERT_EQ(opened.album->writable, 0);
  testing_support::failFileCallAt(1, EIO, testing_support::CALL_WRITE);
  EXPECT_EQ(opened.album->save(0, dir.lib("copy.alb").c_str(), 0), ALBUM_NOT_SAVED);
  testing_support::resetFaults();
  EXPECT_EQ(opened.album->writable, 0);
  EXPECT_EQ(opened.album->save(0, opened.album->fileName, 0), ALBUM_NOT_SAVEABLE);
}

TEST_F(Save, SaveMergeWritesTheTargetAndClosesOrReopensTheFile) {
  for (int last : {0, 1}) {
    TAlbum album(nullptr, dir.lib("trip.alb").c_str());
    ASSERT_EQ(album.read(album.fileName, 0, 0, 1), ALBUM_OK);
    edit(dir, album, last ? "Last" : "NotLast");
    int dirty = album.dirty;
    EXPECT_EQ(album.saveMerge(album.fileName, 0, last), ALBUM_OK);
    EXPECT_EQ(album.writable, 1);
    EXPECT_EQ(album.dirty, dirty);
    EXPECT_EQ(album.stream->isOpen(), last == 0);
    EXPECT_FALSE(hostExists(dir.host("QKVER10.TMP")));
  }
  EXPECT_EQ(namesIn(dir.lib("trip.alb")),
            (std::vector<std::string>{"Beach", "Travel", "NotLast", "Last"}));
}

TEST_F(Save, SaveMergeWithoutANameWritesNothing) {
  TAlbum album(nullptr, dir.lib("trip.alb").c_str());
  ASSERT_EQ(album.read(album.fileName, 0, 0, 1), ALBUM_OK);
  EXPECT_EQ(album.saveMerge(nullptr, 0, 1), ALBUM_OK);
  EXPECT_EQ(album.writable, 0);
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
}

TEST_F(Save, SaveMergeOfAFailedDictionaryLeavesTheTarget) {
  TAlbum album(nullptr, dir.lib("trip.alb").c_str());
  ASSERT_EQ(album.read(album.fileName, 0, 0, 1), ALBUM_OK);
  edit(dir, album);
  album.strDict->markFailed();
  EXPECT_EQ(album.saveMerge(album.fileName, 0, 1), ALBUM_NOT_SAVED);
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
  EXPECT_FALSE(hostExists(dir.host("QKVER10.TMP")));
}

// A batch save that fails while writing keeps the album's file open (its texts are read from
// it), so the same album can be saved again and loses nothing; the target stays as it was.
TEST_F(Save, SaveMergeThatFailsWhileWritingKeepsTheAlbumsFileForTheNextTry) {
  TAlbum album(nullptr, dir.lib("trip.alb").c_str());
  ASSERT_EQ(album.read(album.fileName, 0, 0, 1), ALBUM_OK);
  edit(dir, album, "Rain");
  testing_support::resetFaults();
  testing_support::failFileCallAt(1, ENOSPC, testing_support::CALL_WRITE);
  EXPECT_EQ(album.saveMerge(album.fileName, 0, 1), ALBUM_NOT_SAVED);
  testing_support::resetFaults();
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
  EXPECT_TRUE(album.stream->isOpen());
  EXPECT_EQ(album.writable, 1);
  EXPECT_EQ(album.saveMerge(album.fileName, 0, 1), ALBUM_OK);
  EXPECT_EQ(namesIn(dir.lib("trip.alb")), (std::vector<std::string>{"Beach", "Travel", "Rain"}));
}

TEST_F(Save, AnAlbumWhoseOpeningFailedForWantOfMemorySavesNothing) {
  Opened opened(dir.lib("trip.alb"));
  // Without its objects an album has nothing to save; the file stays.
  opened.album->tocCan->flush();
  delete opened.album->group;
  opened.album->group = nullptr;
  opened.album->curTab = nullptr;
  opened.album->curItem = nullptr;
  opened.album->foundTab = nullptr;
  EXPECT_EQ(opened.album->save(0, opened.album->fileName, 0), ALBUM_NOT_SAVED);
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
  EXPECT_FALSE(hostExists(dir.host("QKVER10.TMP")));
}

}  // namespace
