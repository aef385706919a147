// Every file call of a save, made to fail in turn: a save that fails before the target is
// replaced leaves it byte for byte as it was and says so; once the target holds the new album
// the save has succeeded, whatever failed after. Either way no temporary file is left, and the
// album saves again afterwards, unless it could not hold its saved file open again: then it
// may not save in place, and the file stays as the save left it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vellumoire/album.h"
#include "vellumoire/objects/stream.h"
#include "vellumoire/platform/files.h"
#include "tests/albumfile/fixture.h"
#include "tests/support/fault_env.h"
#include "tests/support/fail_each.h"

namespace {

using testing_support::AlbumBuilder;

using albumtest::hostExists;
using albumtest::Opened;
using albumtest::readBytes;
using albumtest::TempDir;
using albumtest::writeBytes;

const testing_support::AlbumShape& kOld = albumtest::kBeachAndTravel;
const std::vector<std::string> kOldNames = {"Beach", "Travel"};
const std::vector<std::string> kNewNames = {"Beach", "Travel", "Snow"};

struct SaveKind {
  const char* what;
  const char* target;  // file name in the test directory
  bool targetExists;
  bool inPlace;  // a save of the application (refused when the album may not save in place)
  bool holds;    // the album keeps its saved file open afterwards
  std::function<int(TAlbum&, const std::string&)> save;
};

const SaveKind kKinds[] = {
    {"save in place", "trip.alb", true, true, true,
     [](TAlbum& a, const std::string& t) { return a.save(0, t.c_str(), 0); }},
    {"save over another album", "other.alb", true, true, true,
     [](TAlbum& a, const std::string& t) { return a.save(0, t.c_str(), 1); }},
    {"save under a new name", "new.alb", false, true, true,
     [](TAlbum& a, const std::string& t) { return a.save(0, t.c_str(), 1); }},
    {"saveMerge, not the last", "trip.alb", true, false, true,
     [](TAlbum& a, const std::string& t) { return a.saveMerge(t.c_str(), 0, 0); }},
    {"saveMerge, the last", "trip.alb", true, false, false,
     [](TAlbum& a, const std::string& t) { return a.saveMerge(t.c_str(), 0, 1); }},
};

std::vector<std::string> namesIn(const std::string& libName, int* status) {
  Opened check(libName);
  *status = check.status;
  return albumtest::tabNames(*check.album);
}

TEST(SaveFaults, EveryFailingFileCallLeavesTheOldAlbumOrTheNewOneAndNoTemporaryFile) {
  for (const SaveKind& kind : kKinds) {
    TempDir dir;
    EXPECT_EQ(AlbumBuilder(kOld).files(dir).save(dir.lib("trip.alb")), ALBUM_OK);
    EXPECT_EQ(AlbumBuilder(kOld).files(dir).save(dir.lib("other.alb")), ALBUM_OK);
    const std::string original = readBytes(dir.host("trip.alb"));
    const std::string target = dir.lib(kind.target);
    long calls = 0;
    SCOPED_TRACE(kind.what);
    testing_support::walkEachFailure(testing_support::Failing::fileCall(EIO), [&](auto& run) {
      writeBytes(dir.host("trip.alb"), original);
      writeBytes(dir.host("other.alb"), original);
      ::unlink(dir.host("new.alb").c_str());
      Opened opened(dir.lib("trip.alb"));
      ASSERT_EQ(opened.status, ALBUM_OK);
      AlbumBuilder({{"Snow", {{"s1.jpg", "Ski"}}}}).files(dir).addTo(*opened.album);

      int status;
      {
        auto failing = run.fail();
        status = kind.save(*opened.album, target);
      }
      calls = run.counted();
      if (!run.reached()) {
        EXPECT_EQ(status, ALBUM_OK);
        return;
      }
      bool replaced = hostExists(dir.host(kind.target)) &&
                      readBytes(dir.host(kind.target)) != (kind.targetExists ? original : "");
      if (!replaced) {
        EXPECT_NE(status, ALBUM_OK);
        if (kind.targetExists) {
          EXPECT_EQ(readBytes(dir.host(kind.target)), original);
        } else {
          EXPECT_FALSE(hostExists(dir.host(kind.target)));
        }
      } else {
        // The target holds the new album: the save succeeded.
        EXPECT_EQ(status, ALBUM_OK);
        int readStatus = -1;
        EXPECT_EQ(namesIn(target, &readStatus), kNewNames);
        EXPECT_EQ(readStatus, ALBUM_OK);
      }
      if (kind.target != std::string("trip.alb")) {
        EXPECT_EQ(readBytes(dir.host("trip.alb")), original);
      }
      EXPECT_FALSE(hostExists(dir.host("QKVER10.TMP")));

      // An album that did not get its saved file back is not writable in place, and a save
      // of the application is refused until it is saved under another name.
      bool held = opened.album->stream->isOpen();
      if (kind.holds) {
        EXPECT_EQ(opened.album->writable, held ? 1 : 0);
      }
      if (kind.inPlace && kind.holds && !held) {
        EXPECT_TRUE(replaced) << "the album let go of its file although the save failed";
        const std::string saved = readBytes(dir.host(kind.target));
        EXPECT_EQ(opened.album->save(0, opened.album->fileName, 0), ALBUM_NOT_SAVEABLE);
        EXPECT_EQ(opened.album->save(0, nullptr, 0), ALBUM_NOT_SAVEABLE);
        EXPECT_EQ(readBytes(dir.host(kind.target)), saved);
        return;
      }

      // And the album saves again.
      EXPECT_EQ(kind.save(*opened.album, target), ALBUM_OK);
      int readStatus = -1;
      EXPECT_EQ(namesIn(target, &readStatus), kNewNames);
      EXPECT_EQ(readStatus, ALBUM_OK);
    });
    EXPECT_GT(calls, 3) << kind.what;
  }
}

}  // namespace
