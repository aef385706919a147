// Preparing the target of a batch merge: a good file is read; a missing file or one that is
// no album gives way to a new empty album; an album file that cannot be read (memory ran
// out, another program holds it, its sections are damaged) is reported, never given up.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "vellumoire/group.h"
#include "tests/merge/album_fixture.h"
#include "tests/support/alloc_fail.h"
#include "vellumoire/platform/files.h"
#include "albumfile/header_layout.h"
#include "tests/support/fail_each.h"

using platform::MODE_ALBUM_READWRITE;

namespace {

using testing_support::AlbumBuilder;

std::string contentOf(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeContent(const std::string& hostPath, const std::string& bytes) {
  std::ofstream(hostPath, std::ios::binary) << bytes;
}

const testing_support::AlbumShape GOOD = {{"Travel", {{"\\nowhere\\a.jpg", "sea"}, {"\\nowhere\\b.jpg", ""}}},
                                 {"Beach", {{"\\nowhere\\c.jpg", ""}}}};

bool isNewEmptyAlbum(const TAlbum& album) {
  TAlbum fresh(nullptr, "");
  return album.group != nullptr && std::string(album.group->groupName()) == "Arrangements" &&
         album.getCurrentTabCan()->count() == 0 &&
         std::equal(album.header, album.header + HEADER_SIZE, fresh.header);
}

TEST(InitMerge, GoodFileIsRead) {
  fixture::TempDir dir;
  std::string path = dir.album("good.alb");
  ASSERT_EQ(AlbumBuilder(GOOD).saveMerge(path), ALBUM_OK);
  int status;
  auto expected = fixture::readBack(path, status);
  TAlbum album(nullptr, path.c_str());
  EXPECT_EQ(album.initMerge(0, 0), ALBUM_OK);
  EXPECT_EQ(fixture::snapshot(album), expected);
}

TEST(InitMerge, MissingOrUnreadableFileGivesWayToANewAlbum) {
  fixture::TempDir dir;
  std::string good = dir.album("good.alb");
  ASSERT_EQ(AlbumBuilder(GOOD).saveMerge(good), ALBUM_OK);
  const std::string album = contentOf(fixture::hostOf(good));
  std::string oldLevel = album;
  oldLevel[HDR_FORMAT_LEVEL] = 13;
  oldLevel[HDR_FORMAT_LEVEL + 1] = 0;
  std::string wrongSignature = album;
  wrongSignature[0] = static_cast<char>(wrongSignature[0] ^ 0x20);

  struct Case {
    const char* what;
    bool exists;
    std::string bytes;
    int readStatus;
  } cases[] = {
      {"no such file", false, "", ALBUM_CANNOT_OPEN},
      {"an empty file", true, "", ALBUM_READ_ERROR},
      {"a wrong signature", true, wrongSignature, ALBUM_BAD_SIGNATURE},
      {"format level 13", true, oldLevel, ALBUM_OLD_FORMAT},
      {"cut inside its header", true, album.substr(0, HEADER_SIZE / 2), ALBUM_READ_ERROR},
  };
  for (const Case& c : cases) {
    std::string host = dir.host("case.alb");
    std::filesystem::remove(host);
    if (c.exists) writeContent(host, c.bytes);
    std::string path = fixture::libraryPath(host);
    {
      TAlbum probe(nullptr, path.c_str());
      EXPECT_EQ(probe.read(path.c_str(), 0, 0, 1), c.readStatus) << c.what;
    }
    TAlbum target(nullptr, path.c_str());
    EXPECT_EQ(target.initMerge(0, 0), ALBUM_OK) << c.what;
    EXPECT_TRUE(isNewEmptyAlbum(target)) << c.what;
    EXPECT_EQ(std::filesystem::exists(host), c.exists) << c.what << ": nothing is written yet";
  }
}

TEST(InitMerge, AlbumFileThatCannotBeReadIsNotGivenUp) {
  fixture::TempDir dir;
  std::string path = dir.album("kept.alb");
  ASSERT_EQ(AlbumBuilder(GOOD).saveMerge(path), ALBUM_OK);
  const std::string album = contentOf(fixture::hostOf(path));
  {
    // Another program holds it.
    platform::FileHandle other = platform::fileOpen(path.c_str(), MODE_ALBUM_READWRITE);
    ASSERT_NE(other, platform::NO_FILE);
    TAlbum target(nullptr, path.c_str());
    EXPECT_EQ(target.initMerge(0, 0), ALBUM_CANNOT_OPEN);
    platform::fileClose(other);
  }
  {
    // Its header is good, its sections are cut short.
    writeContent(fixture::hostOf(path), album.substr(0, HEADER_SIZE + (album.size() - HEADER_SIZE) / 2));
    TAlbum target(nullptr, path.c_str());
    EXPECT_EQ(target.initMerge(0, 0), ALBUM_READ_ERROR);
  }
}

// Memory that runs out while a good target is read must never pass for a file that is no
// album: initMerge answers with the file read whole, or with a failure. A target held by
// another program cannot be opened at all, and asking whether it exists can run out of memory
// too: that answer is no "no such file", and the target is never given up.
TEST(InitMerge, MemoryFailureWhileReadingIsReported) {
  fixture::TempDir dir;
  std::string path = dir.album("good.alb");
  ASSERT_EQ(AlbumBuilder(GOOD).saveMerge(path), ALBUM_OK);
  int status;
  const auto expected = fixture::readBack(path, status);
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "the album held by another open" : "the album free");
    platform::FileHandle other =
        held ? platform::fileOpen(path.c_str(), MODE_ALBUM_READWRITE) : platform::NO_FILE;
    ASSERT_EQ(other != platform::NO_FILE, held);
    testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
      auto album = std::make_unique<TAlbum>(nullptr, path.c_str());
      int result;
      {
        auto failing = run.fail();
        result = album->initMerge(0, 0);
      }
      if (held) {
        EXPECT_NE(result, ALBUM_OK) << "the held album was given up";
      } else if (result == ALBUM_OK) {
        EXPECT_EQ(fixture::snapshot(*album), expected);
      }
    });
    if (held) platform::fileClose(other);
  }
}

}  // namespace
