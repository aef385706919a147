// The I/O-failure loop over every exported operation of TAlbum and TGroup and the two batch
// entry points: the Nth file call (open, read, write, sync, close, seek, rename, delete) fails
// with EIO, then with ENOSPC, for every N the operation reaches.

#include <cerrno>

#include "tests/reliability/fault_walk.h"
#include "tests/reliability/merge_operations.h"
#include "tests/reliability/test_names.h"
#include "tests/support/fault_env.h"
#include "tests/support/meters.h"

namespace reliability {
namespace {

class FileCallLoop : public ::testing::TestWithParam<Operation> {
 protected:
  void SetUp() override { ASSERT_TRUE(Templates::get().ok()); }
  void TearDown() override { testing_support::resetFaults(); }
  testing_support::SilentMeters meter_;
};

TEST_P(FileCallLoop, FailsCleanlyOrGivesTheCorrectResult) {
  for (int error : {EIO, ENOSPC}) {
    SCOPED_TRACE(error == EIO ? "EIO" : "ENOSPC");
    figure(error == EIO ? "io-eio" : "io-enospc", GetParam().name,
           walkFailures(GetParam(), Failing::fileCall(error)));
    if (HasFailure()) return;
  }
}

std::string caseName(const ::testing::TestParamInfo<Operation>& info) { return testName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Album, FileCallLoop, ::testing::ValuesIn(albumOperations()), caseName);
INSTANTIATE_TEST_SUITE_P(Group, FileCallLoop, ::testing::ValuesIn(groupOperations()), caseName);
INSTANTIATE_TEST_SUITE_P(Merge, FileCallLoop, ::testing::ValuesIn(mergeOperations()), caseName);

}  // namespace
}  // namespace reliability
