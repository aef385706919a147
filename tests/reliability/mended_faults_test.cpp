// Faults the loops found, each kept as the smallest case that shows it.

#include <gtest/gtest.h>

#include <cstring>

#include "album/album.h"

namespace {

// A save of an album named with '/' separators wrote its temporary file into the current
// directory and then failed (status 4) when that lay on another file system: the temporary
// file belongs beside the target whichever separator the name uses.
TEST(MendedFaults, TheTemporaryFileLiesBesideATargetNamedWithSlashes) {
  struct Case {
    const char* path;
    const char* directory;
  };
  const Case cases[] = {
      {"/dev/shm/albums/TRIP.ALB", "/dev/shm/albums/"},
      {"C:\\ALBUMS/2024\\TRIP.ALB", "C:\\ALBUMS/2024\\"},
      {"D:\\TRIP.ALB", "D:\\"},
      {"TRIP.ALB", ""},
  };
  for (const Case& c : cases) {
    char path[ALBUM_PATH_SIZE];
    std::strcpy(path, c.path);
    dirPart(path);
    EXPECT_STREQ(path, c.directory) << c.path;
  }
}

}  // namespace
