// Out of memory in the middle of a file call: the call fails with ENOMEM, changes nothing and
// leaves nothing open.

#include <cerrno>

#include "tests/platform/files_fixture.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fail_each.h"

namespace {

using MemoryTest = FilesTest;

// Runs call with the Nth allocation failing, for N = 1, 2, ... until it succeeds; after each
// failure, check() looks at the disk.
template <class Call, class Check>
void everyAllocationFails(Call&& call, Check&& check) {
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    bool ok;
    {
      auto failing = run.fail();
      ok = call();
    }
    if (ok) {
      EXPECT_FALSE(run.reached()) << "a failed allocation was reported as success";
      return;
    }
    EXPECT_TRUE(run.reached());
    EXPECT_EQ(platform::lastFileError(), ENOMEM);
    check();
  }, 1000);
}

TEST_F(MemoryTest, OpenLeavesNoShareLockBehind) {
  put("Albums/Trip.alb", "album");
  platform::FileHandle f = platform::NO_FILE;
  everyAllocationFails(
      [&] { return (f = platform::fileOpen("C:\\ALBUMS\\TRIP.ALB", 0x22)) != platform::NO_FILE; },
      [&] {
        platform::FileHandle g = platform::fileOpen("C:\\Albums\\Trip.alb", 0x22);
        EXPECT_NE(g, platform::NO_FILE);
        platform::fileClose(g);
      });
  platform::fileClose(f);
  EXPECT_EQ(contentOf("Albums/Trip.alb"), "album");
}

TEST_F(MemoryTest, RenameAndRemoveChangeNothingUntilTheySucceed) {
  put("Albums/trip.alb", "old");
  put("Albums/qkver10.tmp", "new");
  everyAllocationFails(
      [] { return platform::dosRename("C:\\ALBUMS\\QKVER10.TMP", "C:\\ALBUMS\\TRIP.ALB") == 0; },
      [&] {
        EXPECT_EQ(contentOf("Albums/trip.alb"), "old");
        EXPECT_EQ(contentOf("Albums/qkver10.tmp"), "new");
      });
  EXPECT_EQ(contentOf("Albums/trip.alb"), "new");
  everyAllocationFails([] { return platform::fileRemove("c:\\albums\\TRIP.ALB") == 0; },
                       [&] { EXPECT_TRUE(onDisk("Albums/trip.alb")); });
  EXPECT_FALSE(onDisk("Albums/trip.alb"));
}

}  // namespace
