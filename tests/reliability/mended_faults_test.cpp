// Faults the loops found, each kept as the smallest case that shows it.

#include <gtest/gtest.h>

#include <cstring>

#include "albumfile/dir_part.h"
#include "vellumoire/album.h"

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

#include <cerrno>

#include "tests/reliability/test_names.h"
#include "tests/reliability/world.h"
#include "tests/support/fault_env.h"
#include "tests/support/meters.h"

namespace {

// A read error on the target's header made the batch merge take the target for "no album",
// start from an empty one and save it over the target: the target's tabs were lost. A header
// that fails in a file long enough to hold one is now reported instead.
TEST(MendedFaults, AReadErrorOnTheTargetKeepsTheTarget) {
  using namespace reliability;
  ASSERT_TRUE(Templates::get().ok());
  testing_support::SilentMeters meter;
  World w(Templates::get().freshCopy());
  const std::string before = slurp(w.a);
  char target[ALBUM_PATH_SIZE], source[ALBUM_PATH_SIZE];
  std::snprintf(target, sizeof target, "%s", w.a.c_str());
  std::snprintf(source, sizeof source, "%s", w.b.c_str());
  char* sources[] = {source};
  int status = -1;
  testing_support::resetFaults();
  testing_support::failFileCallAt(1, EIO, testing_support::CALL_READ);  // the target's header
  MERGEALBUMS(target, sources, 1, nullptr, 0, 0, &status);
  testing_support::resetFaults();
  EXPECT_NE(status, ALBUM_OK);
  EXPECT_EQ(slurp(w.a), before);
}

}  // namespace
