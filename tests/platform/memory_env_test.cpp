// The in-memory Env keeps the host file calls in memory too: the thumbnail cache is made,
// written and read there, and the disk is never touched.

#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/memory_env.h"
#include "tests/support/temp_folder.h"
#include "vellumoire/platform/env.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/printer/thumbnail.h"

using vellumoire::Image;

using platform::MODE_ALBUM_READ;

namespace {

using testing_support::InMemory;

bool onDisk(const std::string& host) {
  struct stat st {};
  return lstat(host.c_str(), &st) == 0;
}

TEST(MemoryEnvHostFiles, ThumbnailsAreMadeAndCachedInMemoryOnly) {
  testing_support::TempFolder disk{"album-mem-"};
  const std::string cache = disk.host("cache");
  testing_support::ScopedEnvironment cacheHome{"XDG_CACHE_HOME", cache};
  std::ifstream in(std::string(ALBUM_SOURCE_DIR) + "/samples/pictures/summer/IMG_0001.JPG",
                   std::ios::binary);
  const std::string jpeg{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(jpeg.empty());

  InMemory memory;
  memory.files.put("\\photos\\beach.jpg", jpeg);
  for (bool fromCache : {false, true}) {
    Image image;
    std::string why;
    thumbnails::Options options;
    ASSERT_TRUE(thumbnails::thumbnailOf("\\photos\\beach.jpg", 100, 100, image, why, &options))
        << why;
    EXPECT_EQ(options.fromCache, fromCache);
    EXPECT_EQ(options.cacheWritten, !fromCache);
  }
  std::string entry;
  EXPECT_TRUE(memory.files.get(thumbnails::cacheFileFor("/photos/beach.jpg", 128), entry));
  EXPECT_FALSE(onDisk(cache)) << "the cache was written on the disk";
}

TEST(MemoryEnvHostFiles, FoldersFilesAndReplacementsAsOnDisk) {
  InMemory memory;
  memory.files.put("\\a\\b.txt", "old");
  platform::HostFileInfo info;
  ASSERT_TRUE(platform::hostFileInfo("/a/b.txt", info));
  EXPECT_TRUE(info.regular);
  EXPECT_EQ(info.size, 3);
  const long long written = info.modified;
  ASSERT_TRUE(platform::hostFileInfo("/A", info));
  EXPECT_TRUE(info.folder);
  EXPECT_FALSE(info.regular);
  EXPECT_FALSE(platform::hostFileInfo("/a/none", info));
  EXPECT_EQ(platform::lastFileError(), ENOENT);

  // Folders: made where nothing is in the way, refused below a file.
  EXPECT_FALSE(platform::makeHostFolders("/a/b.txt/c", 0700));
  EXPECT_EQ(platform::lastFileError(), ENOTDIR);
  ASSERT_TRUE(platform::makeHostFolders("/x/y", 0700));
  ASSERT_TRUE(platform::hostFileInfo("/x/y", info));
  EXPECT_TRUE(info.folder);
  std::vector<platform::DirEntry> listed;
  ASSERT_TRUE(platform::listDirectory("/x", listed));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(strcasecmp(listed[0].name.c_str(), "y"), 0);  // names are kept without their case
  EXPECT_TRUE(listed[0].isDirectory);
  EXPECT_FALSE(platform::replaceHostFile("/x/y", "z", 1, 0600));
  EXPECT_EQ(platform::lastFileError(), EISDIR);
  // A held folder: the names as given (no links here), each entry with its kind.
  platform::HeldFolder held;
  memory.files.put("\\x\\p.jpg", "p");
  ASSERT_TRUE(platform::readHeldFolder("/x", held));
  EXPECT_EQ(held.realPath, "/x");
  ASSERT_EQ(held.entries.size(), 2u);
  EXPECT_TRUE(held.entries[0].place.isRegular);
  EXPECT_TRUE(held.entries[1].place.isDirectory);
  EXPECT_EQ(strcasecmp(held.entries[0].place.realPath.c_str(), "/x/p.jpg"), 0);
  EXPECT_FALSE(platform::readHeldFolder("/x/p.jpg", held));
  EXPECT_EQ(platform::lastFileError(), ENOTDIR);
  platform::HeldPlace place;
  EXPECT_FALSE(platform::openedPlace("/x/none", place));
  EXPECT_EQ(platform::lastFileError(), ENOENT);

  // A replacement in one step: an open of the old file reads the old bytes to its end.
  platform::FileHandle old = platform::fileOpen("\\A\\B.TXT", MODE_ALBUM_READ);
  ASSERT_NE(old, platform::NO_FILE);
  ASSERT_TRUE(platform::replaceHostFile("/a/b.txt", "new!", 4, 0600));
  char buf[8] = {};
  EXPECT_EQ(platform::fileRead(old, buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf), "old");
  platform::fileClose(old);
  std::string now;
  ASSERT_TRUE(platform::readHostFile("/a/b.txt", now, 100));
  EXPECT_EQ(now, "new!");
  ASSERT_TRUE(platform::hostFileInfo("/a/b.txt", info));
  EXPECT_GT(info.modified, written) << "a change that is not seen as one";
  EXPECT_EQ(memory.files.openHandles(), 0);

  // A killed writer's temporary goes; a living writer's (this process's) stays.
  const std::string mine = "\\a\\c.png.tmp-" + std::to_string(getpid()) + "-1";
  memory.files.put("\\a\\c.png.tmp-999999999-3", "left");
  memory.files.put(mine, "writing");
  EXPECT_EQ(platform::removeStaleTemporaries("/a"), 1);
  EXPECT_FALSE(platform::fileExists("\\a\\c.png.tmp-999999999-3"));
  EXPECT_TRUE(platform::fileExists(mine.c_str()));
  EXPECT_TRUE(platform::fileExists("\\a\\b.txt"));
}

}  // namespace
