// Every file call made while a set of tabs is written or read, made to fail in turn: the
// failure is reported, and a read that reports success has read everything.

#include <cerrno>
#include <string>

#include "tests/objects/sample_set.h"
#include "tests/objects/scratch.h"
#include "tests/support/fail_each.h"

namespace {

class FileFailure : public ScratchDir {};

TEST_F(FileFailure, EveryFailedCallWhileWritingIsReported) {
  auto set = TabSet::sample();
  testing_support::walkEachFailure(testing_support::Failing::fileCall(EIO), [&](auto& run) {
    bool wrote;
    {
      auto failing = run.fail();
      wrote = set->write(path("out").c_str());
    }
    EXPECT_EQ(wrote, !run.reached());
  }, 1000);
}

TEST_F(FileFailure, EveryFailedCallWhileReadingIsReported) {
  auto set = TabSet::sample();
  ASSERT_TRUE(set->write(path("set").c_str()));
  std::string expected = set->describe();
  testing_support::walkEachFailure(testing_support::Failing::fileCall(EIO), [&](auto& run) {
    TabSet back;
    bool failed;
    {
      auto failing = run.fail();
      failed = TabSet::read(path("set").c_str(), &back);
    }
    if (!failed) {
      EXPECT_EQ(back.describe(), expected);
    }
    if (!run.reached()) {
      EXPECT_FALSE(failed);
    }
  }, 1000);
}

}  // namespace
