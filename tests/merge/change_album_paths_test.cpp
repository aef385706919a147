// CHANGEALBUMPATHS: the picture directories stored in an album file rewritten and saved; the
// caller's texts upper-cased; nothing written when there is no new path or the file cannot
// be read; and upper-cased host paths still reaching the picture files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "outside/platform/cursor.h"
#include "vellumoire/platform/files.h"
#include "outside/platform/memory.h"
#include "vellumoire/platform/strings.h"
#include "outside/siblings/diagnostics.h"
#include "tests/merge/album_fixture.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/watch_env.h"
#include "tests/support/fail_each.h"

using platform::AnsiUpper;
using platform::HCURSOR;
using platform::IDC_WAIT;
using platform::LoadCursor;

namespace {

using testing_support::AlbumBuilder;

std::string contentOf(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> pathsOf(const std::string& album, int& status) {
  std::vector<std::string> paths;
  for (const fixture::TabView& tab : fixture::readBack(album, status))
    for (const fixture::PictureView& p : tab.pictures) paths.push_back(p.path);
  return paths;
}

const testing_support::AlbumShape ALBUM = {{"Trip",
                                   {{"\\nowhere\\trip\\a.jpg", ""},
                                    {"\\nowhere\\trip\\sub\\b.jpg", "below"},
                                    {"\\nowhere\\tripping\\d.jpg", ""},
                                    {"\\nowhere\\home\\c.jpg", ""}}}};

TEST(ChangeAlbumPaths, RewritesTheDirectoriesThatBeginWithTheOldPath) {
  fixture::TempDir dir;
  std::string path = dir.album("trip.alb");
  ASSERT_EQ(AlbumBuilder(ALBUM).saveMerge(path), ALBUM_OK);
  int status;
  const std::vector<std::string> before = pathsOf(path, status);
  int handOvers = testing_support::diagnosticsHandOvers();
  int blocks = platform::liveGlobalBlocks();

  std::string from = "\\nowhere\\trip\\", to = "\\elsewhere\\Trip\\", album = path;
  EXPECT_EQ(CHANGEALBUMPATHS(from.data(), to.data(), album.data(), 0, &status), LoadCursor(0, IDC_WAIT));
  EXPECT_EQ(status, ALBUM_OK);
  EXPECT_EQ(from, "\\NOWHERE\\TRIP\\");
  EXPECT_EQ(to, "\\ELSEWHERE\\TRIP\\");
  std::string upper = path;
  AnsiUpper(upper.data());
  EXPECT_EQ(album, upper);
  EXPECT_EQ(testing_support::diagnosticsHandOvers(), handOvers + 1);
  EXPECT_EQ(platform::liveGlobalBlocks(), blocks);

  // The trailing separator keeps the exact directory and \nowhere\tripping out; the one
  // below it goes along.
  std::vector<std::string> after = pathsOf(path, status);
  ASSERT_EQ(status, ALBUM_OK);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], "\\ELSEWHERE\\TRIP\\sub\\b.jpg");
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(after[3], before[3]);

  std::string exact = "\\nowhere\\trip", there = "\\elsewhere\\trip";
  album = path;
  CHANGEALBUMPATHS(exact.data(), there.data(), album.data(), 0, &status);
  EXPECT_EQ(status, ALBUM_OK);
  after = pathsOf(path, status);
  EXPECT_EQ(after[0], "\\ELSEWHERE\\TRIP\\a.jpg");
  EXPECT_EQ(after[2], "\\ELSEWHERE\\TRIPping\\d.jpg") << "the rewrite is a prefix rewrite";
}

TEST(ChangeAlbumPaths, WithoutANewPathEveryDirectoryIsLeftAlone) {
  fixture::TempDir dir;
  std::string path = dir.album("trip.alb");
  ASSERT_EQ(AlbumBuilder(ALBUM).saveMerge(path), ALBUM_OK);
  std::string to = "\\one\\place", album = path;
  int status;
  CHANGEALBUMPATHS(nullptr, to.data(), album.data(), 0, &status);
  EXPECT_EQ(status, ALBUM_OK);
  for (const std::string& p : pathsOf(path, status)) EXPECT_EQ(p.rfind("\\ONE\\PLACE\\", 0), 0u) << p;
}

TEST(ChangeAlbumPaths, NothingWrittenWhenThereIsNothingToDo) {
  fixture::TempDir dir;
  std::string good = dir.album("good.alb");
  ASSERT_EQ(AlbumBuilder(ALBUM).saveMerge(good), ALBUM_OK);
  std::string noAlbum = dir.album("text.alb");
  std::ofstream(fixture::hostOf(noAlbum), std::ios::binary)
      << "a text file that is long enough to hold an album header, but holds none at all";
  struct Case {
    const char* what;
    std::string album;
    bool newPath;
    int status;
  } cases[] = {
      {"no new path", good, false, ALBUM_OK},
      {"not an album", noAlbum, true, ALBUM_BAD_SIGNATURE},
      {"no such file", dir.album("missing.alb"), true, ALBUM_CANNOT_OPEN},
  };
  for (const Case& c : cases) {
    const std::string before = contentOf(fixture::hostOf(c.album));
    int handOvers = testing_support::diagnosticsHandOvers();
    std::string from = "\\nowhere", to = "\\else", album = c.album;
    int status = -1;
    CHANGEALBUMPATHS(from.data(), c.newPath ? to.data() : nullptr, album.data(), 0, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(contentOf(fixture::hostOf(c.album)), before) << c.what;
    EXPECT_EQ(testing_support::diagnosticsHandOvers(), handOvers) << c.what;
    EXPECT_EQ(from, "\\NOWHERE") << c.what << ": upper-cased also when nothing is done";
    EXPECT_EQ(to, c.newPath ? "\\ELSE" : "\\else") << c.what;
  }
}

TEST(ChangeAlbumPaths, NoAlbumPath) {
  std::string from = "\\a", to = "\\b";
  int status = -1;
  HCURSOR cursor = testing_support::shownCursor();
  EXPECT_EQ(CHANGEALBUMPATHS(from.data(), to.data(), nullptr, 0, &status), LoadCursor(0, IDC_WAIT));
  EXPECT_EQ(status, ALBUM_NO_NAME);
  EXPECT_EQ(from, "\\A");
  EXPECT_EQ(to, "\\B");
  EXPECT_EQ(testing_support::shownCursor(), cursor);
  CHANGEALBUMPATHS(nullptr, nullptr, nullptr, 0, nullptr);
}

// The new path is upper-cased before it is stored; the files keep their host names in any
// case, and are found through the upper-cased path.
TEST(ChangeAlbumPaths, UpperCasedHostPathStillReachesThePicture) {
  fixture::TempDir dir;
  std::filesystem::create_directories(dir.host("pics/Old Place"));
  const std::string bytes = "not really a photograph, but a file with content";
  std::ofstream(dir.host("pics/Old Place/Photo 1.jpg"), std::ios::binary) << bytes;
  std::string path = dir.album("trip.alb");
  ASSERT_EQ(AlbumBuilder().tab("Trip").picture(dir.album("pics/Old Place/Photo 1.jpg")).saveMerge(path),
            ALBUM_OK);
  std::filesystem::rename(dir.host("pics/Old Place"), dir.host("pics/New Place"));

  std::string from = dir.album("pics/Old Place"), to = dir.album("pics/New Place"), album = path;
  int status;
  CHANGEALBUMPATHS(from.data(), to.data(), album.data(), 0, &status);
  ASSERT_EQ(status, ALBUM_OK);

  std::vector<std::string> paths = pathsOf(path, status);
  ASSERT_EQ(paths.size(), 1u);
  std::string upper = dir.album("pics/New Place");
  AnsiUpper(upper.data());
  EXPECT_EQ(paths[0], upper + "\\Photo 1.jpg");
  std::string found;
  EXPECT_TRUE(platform::readHostFile(platform::hostPath(paths[0].c_str()), found)) << paths[0];
  EXPECT_EQ(found, bytes);
}

// The Nth allocation fails, for every N: a failure status with the file as it was, or the
// rewrite; never a crash, a leak or a half-moved album. One rewrite moves a single directory,
// the other every directory of the album to a text long enough to need memory of its own.
TEST(ChangeAlbumPaths, AllocationFailureAtEveryAllocation) {
  struct Rewrite {
    const char* from;
    const char* to;
  } rewrites[] = {{"\\nowhere\\home", "\\else"},
                  {"\\nowhere", "\\somewhere\\much\\farther\\away"}};
  // Thousands of saves: in memory where the host allows it.
  fixture::TempDir dir(fixture::TempDir::IN_MEMORY_WHEN_POSSIBLE);
  std::string path = dir.album("trip.alb");
  ASSERT_EQ(AlbumBuilder(ALBUM).saveMerge(path), ALBUM_OK);
  const std::string bytes = contentOf(fixture::hostOf(path));
  for (const Rewrite& r : rewrites) {
    SCOPED_TRACE(r.to);
    std::ofstream(fixture::hostOf(path), std::ios::binary) << bytes;
    int status;
    const std::vector<std::string> original = pathsOf(path, status);
    std::vector<std::string> rewritten;
    {
      std::string from = r.from, to = r.to, album = path;
      CHANGEALBUMPATHS(from.data(), to.data(), album.data(), 0, &status);
      ASSERT_EQ(status, ALBUM_OK);
      rewritten = pathsOf(path, status);
    }
    int blocks = platform::liveGlobalBlocks();
    testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
      std::ofstream(fixture::hostOf(path), std::ios::binary) << bytes;
      std::string from = r.from, to = r.to, album = path;
      int result = -1;
      {
        auto failing = run.fail();
        CHANGEALBUMPATHS(from.data(), to.data(), album.data(), 0, &result);
      }
      std::vector<std::string> onDisk = pathsOf(path, status);
      EXPECT_EQ(status, ALBUM_OK);
      if (result == ALBUM_OK) {
        EXPECT_EQ(onDisk, rewritten);
      } else {
        EXPECT_TRUE(onDisk == original || onDisk == rewritten) << "status " << result;
      }
      EXPECT_EQ(platform::liveGlobalBlocks(), blocks);
    });
  }
}

// A new directory text longer than a directory text may be (255 characters) fails the
// rewrite: nothing is saved, and no directory keeps its old text while others move.
TEST(ChangeAlbumPaths, ARewriteTooLongForADirectoryIsNotMade) {
  fixture::TempDir dir;
  std::string path = dir.album("trip.alb");
  ASSERT_EQ(AlbumBuilder(ALBUM).saveMerge(path), ALBUM_OK);
  const std::string before = contentOf(fixture::hostOf(path));
  // \nowhere\trip\sub becomes 256 characters long; \nowhere\trip alone would fit.
  std::string from = "\\nowhere", to = "\\" + std::string(247, 'x'), album = path;
  int status = -1;
  CHANGEALBUMPATHS(from.data(), to.data(), album.data(), 0, &status);
  EXPECT_EQ(status, ALBUM_NOT_SAVED);
  EXPECT_EQ(contentOf(fixture::hostOf(path)), before);
}

}  // namespace
