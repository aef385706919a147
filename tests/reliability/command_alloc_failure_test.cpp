// The allocation-failure loop over every command of the album program, run in-process: the
// Nth allocation of the whole program (argument parsing and output included) fails, for every
// N the command reaches.

#include <map>
#include <string>

#include "tests/reliability/command_walk.h"
#include "tests/reliability/test_names.h"

namespace reliability {
namespace {

class CommandAllocationLoop : public ::testing::TestWithParam<CommandLine> {
 protected:
  void SetUp() override { ASSERT_TRUE(CommandTemplates::get().ok()); }
};

// Faults this loop found that are not mended yet (docs/reliability.md lists them): the case
// is skipped with the fault named, so that it shows in every run until it is mended.
const char* openFault(const std::string& command) {
  static const std::map<std::string, const char*> open = {};
  auto it = open.find(command);
  return it == open.end() ? nullptr : it->second;
}

TEST_P(CommandAllocationLoop, FailsCleanlyOrGivesTheCorrectResult) {
  if (const char* fault = openFault(GetParam().name)) GTEST_SKIP() << "open fault: " << fault;
  figure("command-allocation", GetParam().name,
         walkCommandFailures(GetParam(), Failing::allocation()));
}

std::string caseName(const ::testing::TestParamInfo<CommandLine>& info) {
  return testName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Program, CommandAllocationLoop, ::testing::ValuesIn(commandLines()),
                         caseName);

}  // namespace
}  // namespace reliability
