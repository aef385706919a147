// Ctrl-C: the first asks the work to stop, the second ends the process.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "vellumoire/platform/signals.h"

namespace {

TEST(Signals, TheFirstInterruptSetsTheFlagTheSecondEndsTheProcess) {
  pid_t pid = fork();
  if (pid == 0) {
    platform::watchInterrupts();
    platform::watchInterrupts();  // twice is harmless
    raise(SIGINT);
    if (!platform::interrupted()) _exit(1);
    platform::clearInterrupted();
    if (platform::interrupted()) _exit(2);
    raise(SIGINT);  // after a clear, a first one again
    if (!platform::interrupted()) _exit(3);
    raise(SIGINT);
    _exit(4);  // not reached
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
}

TEST(Signals, TerminalColumnsWithoutATerminal) {
  if (isatty(STDERR_FILENO)) GTEST_SKIP() << "standard error is a terminal";
  EXPECT_FALSE(platform::stderrIsTerminal());
  setenv("COLUMNS", "123", 1);
  EXPECT_EQ(platform::terminalColumns(), 123);
  setenv("COLUMNS", "wide", 1);
  EXPECT_EQ(platform::terminalColumns(), 80);
  unsetenv("COLUMNS");
  EXPECT_EQ(platform::terminalColumns(), 80);
}

}  // namespace
