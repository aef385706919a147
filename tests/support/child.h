#pragma once
// Work run in a forked child of the test program. The child never returns into the test
// framework: it ends with the work's result as its exit status. The wait for it is bounded:
// a child still running at the bound is killed, and the test fails.

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/fault_env.h"

namespace testing_support {

// How a child ended.
struct ChildEnd {
  bool started = false;  // the fork succeeded
  bool exited = false;   // it ended through exit (code), not by a signal
  int code = -1;
  int signal = 0;        // the signal that ended it
  int status = -1;       // the wait status as waitpid gives it
  bool crashed() const { return exited && code == CRASH_EXIT_STATUS; }
};

// Waits for the child, at most `seconds`; a child still running then is killed.
ChildEnd waitForChild(pid_t child, int seconds);

template <class Work>
ChildEnd runInChild(Work&& work, int seconds = 120) {
  std::fflush(nullptr);  // nothing buffered is written twice
  pid_t child = ::fork();
  if (child == 0) ::_exit(work());
  return waitForChild(child, seconds);
}

}  // namespace testing_support
