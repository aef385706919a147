// The crash loop over every command of the album program that writes an album file (the
// editing commands' saves, new, merge and chpath): the program is killed at its Nth file call,
// for every N.

#include <vector>

#include "tests/reliability/command_walk.h"
#include "tests/reliability/test_names.h"

namespace reliability {
namespace {

std::vector<CommandLine> writingCommands() {
  std::vector<CommandLine> list;
  for (const CommandLine& line : commandLines())
    if (line.writes) list.push_back(line);
  return list;
}

class CommandCrashLoop : public ::testing::TestWithParam<CommandLine> {
 protected:
  void SetUp() override { ASSERT_TRUE(CommandTemplates::get().ok()); }
};

TEST_P(CommandCrashLoop, LeavesTheOldOrTheNewAlbum) {
  figure("command-crash", GetParam().name, walkCommandCrashes(GetParam()));
}

std::string caseName(const ::testing::TestParamInfo<CommandLine>& info) {
  return testName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Program, CommandCrashLoop, ::testing::ValuesIn(writingCommands()),
                         caseName);

}  // namespace
}  // namespace reliability
