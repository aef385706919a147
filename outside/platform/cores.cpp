#include "vellumoire/platform/cores.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <thread>

namespace platform {

int usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

void yieldToOtherThreads() {
  // On Linux the nice value is the thread's own when set through its thread id.
  auto thread = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  int now = getpriority(PRIO_PROCESS, thread);
  if (now == -1 && errno != 0) return;
  setpriority(PRIO_PROCESS, thread, now + 5 > 19 ? 19 : now + 5);
}

}  // namespace platform
