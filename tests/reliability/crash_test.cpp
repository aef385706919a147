// The crash loop over every operation that writes an album file (the saves, the batch merge
// and the path rewrite): the process is killed at its Nth file call, for every N.

#include <vector>

#include "tests/reliability/fault_walk.h"
#include "tests/reliability/merge_operations.h"
#include "tests/reliability/test_names.h"
#include "tests/support/meters.h"

namespace reliability {
namespace {

std::vector<Operation> writingOperations() {
  std::vector<Operation> list;
  for (const auto* table : {&albumOperations(), &mergeOperations()})
    for (const Operation& op : *table)
      if (op.saves) list.push_back(op);
  return list;
}

class CrashLoop : public ::testing::TestWithParam<Operation> {
 protected:
  void SetUp() override { ASSERT_TRUE(Templates::get().ok()); }
  testing_support::SilentMeters meter_;
};

TEST_P(CrashLoop, LeavesTheOldOrTheNewAlbum) {
  figure("crash", GetParam().name, walkCrashes(GetParam()));
}

std::string caseName(const ::testing::TestParamInfo<Operation>& info) { return testName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Album, CrashLoop, ::testing::ValuesIn(writingOperations()), caseName);

}  // namespace
}  // namespace reliability
