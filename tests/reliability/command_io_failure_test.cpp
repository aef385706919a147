// The I/O-failure loop over every command of the album program, run in-process: the Nth file
// call (open, read, write, sync, close, seek, rename, delete) fails with EIO, then with ENOSPC,
// for every N the command reaches.

#include <cerrno>
#include <string>

#include "tests/reliability/command_walk.h"
#include "tests/reliability/test_names.h"
#include "tests/support/fault_env.h"

namespace reliability {
namespace {

class CommandFileCallLoop : public ::testing::TestWithParam<CommandLine> {
 protected:
  void SetUp() override { ASSERT_TRUE(CommandTemplates::get().ok()); }
  void TearDown() override { testing_support::resetFaults(); }
};

TEST_P(CommandFileCallLoop, FailsCleanlyOrGivesTheCorrectResult) {
  for (int error : {EIO, ENOSPC}) {
    SCOPED_TRACE(error == EIO ? "EIO" : "ENOSPC");
    figure(error == EIO ? "command-io-eio" : "command-io-enospc", GetParam().name,
           walkCommandFailures(GetParam(), Failing::fileCall(error)));
    if (HasFailure()) return;
  }
}

std::string caseName(const ::testing::TestParamInfo<CommandLine>& info) {
  return testName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Program, CommandFileCallLoop, ::testing::ValuesIn(commandLines()),
                         caseName);

}  // namespace
}  // namespace reliability
