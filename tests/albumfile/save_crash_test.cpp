// A save stopped dead at each of its file calls in turn (the process ends there, as at a
// power cut for everything not yet handed to the file system): afterwards the target opens
// and holds the old album or the new one, never anything else.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vellumoire/album.h"
#include "vellumoire/platform/files.h"
#include "tests/albumfile/fixture.h"
#include "tests/support/fail_each.h"

namespace {

using testing_support::AlbumBuilder;

using albumtest::Opened;
using albumtest::readBytes;
using albumtest::TempDir;
using albumtest::writeBytes;

TEST(SaveCrash, AfterAStopAtAnyFileCallTheTargetHoldsTheOldOrTheNewAlbum) {
  struct Kind {
    const char* what;
    bool merge;
  } kinds[] = {{"save", false}, {"saveMerge", true}};
  for (const Kind& kind : kinds) {
    TempDir dir;
    EXPECT_EQ(AlbumBuilder()
                  .tab("Beach").picture("b.jpg", "Sand")
                  .tab("Travel")
                  .files(dir)
                  .save(dir.lib("trip.alb")),
              ALBUM_OK);
    writeBytes(dir.host("s.jpg"), "picture s");
    const std::string original = readBytes(dir.host("trip.alb"));
    const std::vector<std::string> oldNames = {"Beach", "Travel"};
    const std::vector<std::string> newNames = {"Beach", "Travel", "Snow"};
    long crashes = testing_support::walkEachFailure(
        testing_support::Failing::crash(), [&](testing_support::FailureRun& run) {
          writeBytes(dir.host("trip.alb"), original);
          testing_support::ChildEnd end = run.inChild([&] {
            std::optional<Opened> opened(std::in_place, dir.lib("trip.alb"));
            AlbumBuilder({{"Snow", {{"s.jpg", "Ski"}}}}).files(dir).addTo(*opened->album);
            auto failing = run.fail();
            int status = kind.merge ? opened->album->saveMerge(opened->album->fileName, 0, 1)
                                    : opened->album->save(0, opened->album->fileName, 0);
            opened.reset();  // the album's closing calls are stopping points too
            return status == ALBUM_OK ? 0 : 1;
          });
          ASSERT_TRUE(end.exited);
          SCOPED_TRACE(kind.what);
          Opened after(dir.lib("trip.alb"));
          EXPECT_EQ(after.status, ALBUM_OK);
          std::vector<std::string> names = albumtest::tabNames(*after.album);
          EXPECT_TRUE(names == oldNames || names == newNames);
          if (!end.crashed()) {
            EXPECT_EQ(end.code, 0);
            EXPECT_EQ(names, newNames);
          }
        });
    EXPECT_GT(crashes, 3) << kind.what;
  }
}

}  // namespace
