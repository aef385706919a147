// Every file call made while a set of tabs is written or read, made to fail in turn: the
// failure is reported, and a read that reports success has read everything.

#include <cerrno>
#include <string>

#include "tests/objects/sample_set.h"
#include "tests/objects/scratch.h"
#include "tests/support/fault_env.h"

namespace {

class FileFailure : public ScratchDir {};

TEST_F(FileFailure, EveryFailedCallWhileWritingIsReported) {
  auto set = TabSet::sample();
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    testing_support::resetFaults();
    testing_support::failFileCallAt(n, EIO);
    bool wrote = set->write(path("out").c_str());
    bool hit = testing_support::faultHit();
    testing_support::resetFaults();
    if (!hit) {
      EXPECT_TRUE(wrote);
      break;
    }
    EXPECT_FALSE(wrote);
    ASSERT_LT(n, 1000);
  }
}

TEST_F(FileFailure, EveryFailedCallWhileReadingIsReported) {
  auto set = TabSet::sample();
  ASSERT_TRUE(set->write(path("set").c_str()));
  std::string expected = set->describe();
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    testing_support::resetFaults();
    testing_support::failFileCallAt(n, EIO);
    TabSet back;
    bool failed = TabSet::read(path("set").c_str(), &back);
    bool hit = testing_support::faultHit();
    testing_support::resetFaults();
    if (!failed) {
      EXPECT_EQ(back.describe(), expected);
    }
    if (!hit) {
      EXPECT_FALSE(failed);
      break;
    }
    ASSERT_LT(n, 1000);
  }
}

}  // namespace
