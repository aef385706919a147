/*
 * Waits for a forked child and turns its end into a ChildEnd. Where a process descriptor can be
 * had, it is polled for the time limit and a child that outlasts it is killed; waitpid then
 * collects the child either way. The exit code and signal keep their defaults when the fork or the
 * wait failed.
 */
#include "tests/support/child.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>

namespace testing_support {

ChildEnd waitForChild(pid_t child, int seconds) {
  ChildEnd end;
  if (child < 0) {
    ADD_FAILURE() << "the child could not be made (errno " << errno << ")";
    return end;
  }
  end.started = true;
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (pidfd >= 0) {
    struct pollfd ready = {pidfd, POLLIN, 0};
    int got;
    do {
      got = ::poll(&ready, 1, seconds * 1000);
    } while (got < 0 && errno == EINTR);
    ::close(pidfd);
    if (got == 0) {
      ADD_FAILURE() << "the child still ran after " << seconds << " s: killed";
      ::kill(child, SIGKILL);
    }
  }
  // Without a process descriptor (an older kernel) the wait is the plain one.
  pid_t waited;
  // A killed child is reaped here too, so it does not stay behind as a zombie.
  do {
    waited = ::waitpid(child, &end.status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited != child) {
    ADD_FAILURE() << "the child could not be waited for (errno " << errno << ")";
    return end;
  }
  end.exited = WIFEXITED(end.status);
  if (end.exited) end.code = WEXITSTATUS(end.status);
  if (WIFSIGNALED(end.status)) end.signal = WTERMSIG(end.status);
  return end;
}

}  // namespace testing_support
