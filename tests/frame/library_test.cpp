// Library load: the module object and what happens when the framework refuses it.

#include <gtest/gtest.h>

#include "frame/library.h"
#include "outside/framework/module.h"
#include "outside/platform/memory.h"
#include "outside/platform/module.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fault_env.h"

using platform::GetModuleHandle;

namespace {

// Each test puts back the module object that the load made.
class LibraryLoad : public ::testing::Test {
 protected:
  // LIBMAIN overwrites libModule, and a refused load leaves it null, so the pointer is kept here
  // for TearDown to restore before the next test reads it.
  void SetUp() override { loaded = libModule; }
  void TearDown() override { libModule = loaded; }
  TModule* loaded = nullptr;
};

TEST_F(LibraryLoad, MadeTheModuleObjectUnderItsName) {
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->status, 0);
  EXPECT_STREQ(loaded->name(), "ALBUM_VX");
  EXPECT_EQ(loaded->instance(), GetModuleHandle("ALBUM_VX"));
  EXPECT_EQ(WEP(0), 1);
}

TEST_F(LibraryLoad, AFrameworkThatReportsAFailureRefusesTheLoad) {
  // Counted before the call, so an equal count afterwards shows that the refused load kept no
  // block.
  int live = platform::liveGlobalBlocks();
  testing_support::failNextModule(3);
  EXPECT_EQ(LIBMAIN(GetModuleHandle("ALBUM_VX"), 0, 4096, nullptr), 0);
  EXPECT_EQ(libModule, nullptr);
  EXPECT_EQ(platform::liveGlobalBlocks(), live);  // the object's block is given back
}

TEST_F(LibraryLoad, NoMemoryForTheModuleObjectRefusesTheLoad) {
  int live = platform::liveGlobalBlocks();
  {
    // The inner scope confines the forced failure to this one load. Checking that it was hit ties
    // the 0 result to the failed allocation and not to some other refusal.
    testing_support::AllocationFailure failure(1);
    EXPECT_EQ(LIBMAIN(GetModuleHandle("ALBUM_VX"), 0, 4096, nullptr), 0);
    EXPECT_TRUE(testing_support::allocationFailureHit());
  }
  EXPECT_EQ(libModule, nullptr);
  EXPECT_EQ(platform::liveGlobalBlocks(), live);
}

TEST_F(LibraryLoad, ASecondLoadMakesAnotherUsableObject) {
  EXPECT_EQ(LIBMAIN(GetModuleHandle("ALBUM_VX"), 0, 4096, nullptr), 1);
  ASSERT_NE(libModule, nullptr);
  // A pointer other than the saved one shows that the second load replaced libModule and did not
  // just leave the first object in place.
  EXPECT_NE(libModule, loaded);
  EXPECT_EQ(libModule->status, 0);
}

}  // namespace
