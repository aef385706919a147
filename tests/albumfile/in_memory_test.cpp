// The in-memory Env (tests/support/memory_env.h) that the album fuzz target runs on: an album
// saved there is the album saved on the disk, byte for byte, and its files are shared and
// named as on the disk.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/albumfile/fixture.h"
#include "tests/support/memory_env.h"
#include "vellumoire/platform/env.h"
#include "vellumoire/platform/files.h"

using platform::MODE_ALBUM_READWRITE;

namespace {

using testing_support::InMemory;

using testing_support::AlbumBuilder;

using albumtest::TempDir;

// The same album is saved first on the disk and then with an InMemory object in place, and the two
// results are compared as bytes. The second test takes one file in memory through open, refused
// open, refused removal, close and rename. Both spell a file's name in several ways, since case
// and the kind of slash must not matter.
TEST(InMemory, AnAlbumSavedThereIsTheAlbumSavedOnDiskAndOpensAgain) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder(albumtest::kBeachAndTravel).files(dir).save(dir.lib("trip.alb")),
            ALBUM_OK);
  const std::string onDisk = albumtest::readBytes(dir.host("trip.alb"));
  ASSERT_FALSE(onDisk.empty());
  {
    InMemory memory;
    // The pictures go in under the same library names as on the disk, so both saves work from the
    // same files.
    for (const auto& tab : albumtest::kBeachAndTravel)
      for (const auto& picture : tab.pictures)
        memory.files.put(dir.lib(picture.path), albumtest::readBytes(dir.host(picture.path)));
    EXPECT_EQ(AlbumBuilder(albumtest::kBeachAndTravel).files(dir).save(dir.lib("TRIP.ALB")),
              ALBUM_OK);
    std::string saved;
    ASSERT_TRUE(memory.files.get(dir.lib("trip.alb"), saved));
    EXPECT_EQ(saved, onDisk);

    // A third spelling of the name, after TRIP.ALB for the save and trip.alb for the lookup.
    albumtest::Opened again(dir.lib("Trip.Alb"));
    ASSERT_EQ(again.status, ALBUM_OK);
    EXPECT_EQ(albumtest::tabNames(*again.album), (std::vector<std::string>{"Beach", "Travel"}));
  }
  // readBytes uses a plain host stream, so it sees the disk and not the files in memory.
  EXPECT_EQ(albumtest::readBytes(dir.host("trip.alb")), onDisk) << "the disk was not touched";
  EXPECT_FALSE(albumtest::hostExists(dir.host("QKVER10.TMP")));
}

TEST(InMemory, AnOpenAlbumIsHeldAgainstWritersAndRemovalAsOnDisk) {
  InMemory memory;
  memory.files.put("C:\\TRIP.ALB", "album");
  platform::FileHandle held = platform::fileOpen("c:/trip.alb", MODE_ALBUM_READWRITE);
  ASSERT_NE(held, platform::NO_FILE);
  EXPECT_EQ(platform::fileOpen("C:\\TRIP.ALB", MODE_ALBUM_READWRITE), platform::NO_FILE);
  EXPECT_EQ(platform::lastFileError(), EBUSY);
  EXPECT_TRUE(platform::refusedForAnotherOpen("C:\\Trip.alb"));
  EXPECT_NE(platform::dosRemove("C:\\TRIP.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), EBUSY);
  // The refused open left no handle behind; only the first is counted.
  EXPECT_EQ(memory.files.openHandles(), 1);

  // The handle is given up before the rename, as the file was held against removal while it was
  // open.
  EXPECT_EQ(platform::fileClose(held), 0);
  EXPECT_EQ(platform::dosRename("C:\\TRIP.ALB", "C:\\\x83T\x90.ALB"), 0);  // "âTÉ" in OEM
  std::string bytes;
  // The lookup uses the small é where the rename gave the capital, so case is ignored beyond the
  // ASCII letters too.
  EXPECT_TRUE(memory.files.get("c:\\\xe2t\xe9.alb", bytes)) << "the ANSI name reaches it";
  EXPECT_EQ(bytes, "album");
  EXPECT_FALSE(platform::fileExists("C:\\TRIP.ALB"));
  EXPECT_EQ(memory.files.openHandles(), 0);
}

}  // namespace
