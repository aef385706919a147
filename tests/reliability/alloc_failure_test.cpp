// The allocation-failure loop over every exported operation of TAlbum and TGroup and the two
// batch entry points: the Nth allocation fails, for every N the operation reaches.

#include "tests/reliability/fault_walk.h"
#include "tests/reliability/merge_operations.h"
#include "tests/reliability/test_names.h"
#include "tests/support/meters.h"

namespace reliability {
namespace {

class AllocationLoop : public ::testing::TestWithParam<Operation> {
 protected:
  void SetUp() override { ASSERT_TRUE(Templates::get().ok()); }
  testing_support::SilentMeters meter_;
};

TEST_P(AllocationLoop, FailsCleanlyOrGivesTheCorrectResult) {
  figure("allocation", GetParam().name, walkFailures(GetParam(), Failing::allocation()));
}

std::string caseName(const ::testing::TestParamInfo<Operation>& info) { return testName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Album, AllocationLoop, ::testing::ValuesIn(albumOperations()), caseName);
INSTANTIATE_TEST_SUITE_P(Group, AllocationLoop, ::testing::ValuesIn(groupOperations()), caseName);
INSTANTIATE_TEST_SUITE_P(Merge, AllocationLoop, ::testing::ValuesIn(mergeOperations()), caseName);

}  // namespace
}  // namespace reliability
