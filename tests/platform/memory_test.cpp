// Global memory blocks and their handles.

#include <gtest/gtest.h>

#include <vector>

#include "outside/platform/memory.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fail_each.h"

using platform::GlobalAlloc;
using platform::GlobalFree;
using platform::GlobalLock;
using platform::GlobalSize;
using platform::GlobalUnlock;
using platform::GMEM_MOVEABLE;
using platform::GMEM_SHARE;
using platform::GMEM_ZEROINIT;
using platform::HGLOBAL;

namespace {

TEST(GlobalMemory, ABlockIsZeroFilledLockedAtOneAddressAndFreedOnce) {
  int live = platform::liveGlobalBlocks();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, 100);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalSize(h), 100u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_NE(GlobalUnlock(h), 0);  // still locked once
  EXPECT_EQ(GlobalUnlock(h), 0);
  EXPECT_EQ(platform::liveGlobalBlocks(), live + 1);
  EXPECT_EQ(GlobalFree(h), 0u);
  EXPECT_EQ(platform::liveGlobalBlocks(), live);
  // The handle is unknown from now on, also once its slot holds another block.
  HGLOBAL other = GlobalAlloc(0, 8);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GlobalFree(other), 0u);
  EXPECT_EQ(GlobalLock(0), nullptr);
  EXPECT_EQ(GlobalFree(0x12345678u), 0x12345678u);
}

int gReleased = 0;
void release(void* object) {
  ++gReleased;
  delete static_cast<int*>(object);
}

TEST(GlobalMemory, AnAdoptedObjectIsReleasedByGlobalFree) {
  gReleased = 0;
  int* object = new int(7);
  HGLOBAL h = platform::globalAdopt(object, release);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalLock(h), object);
  EXPECT_EQ(GlobalFree(h), 0u);
  EXPECT_EQ(gReleased, 1);
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(gReleased, 1);
  EXPECT_EQ(platform::globalAdopt(nullptr, release), 0u);
}

TEST(GlobalMemory, EveryAllocationFailureGivesZeroAndLeaksNothing) {
  int live = platform::liveGlobalBlocks();
  // Enough blocks for the handle table to grow more than once, failing at each allocation in
  // turn: the failing call gives 0, every other call a usable block.
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    std::vector<HGLOBAL> made;
    made.reserve(70);  // the test's own allocations stay out of the count
    int failures = 0;
    {
      auto failing = run.fail();
      for (int i = 0; i < 70; ++i) {
        HGLOBAL h = GlobalAlloc(GMEM_ZEROINIT, 16);
        if (h == 0) {
          ++failures;
        } else {
          EXPECT_NE(GlobalLock(h), nullptr);
          made.push_back(h);
        }
      }
    }
    EXPECT_EQ(failures, run.reached() ? 1 : 0);
    for (HGLOBAL h : made) EXPECT_EQ(GlobalFree(h), 0u);
    EXPECT_EQ(platform::liveGlobalBlocks(), live);
  });
}

}  // namespace
