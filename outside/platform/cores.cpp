#include "vellumoire/platform/cores.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

namespace {

// A control group's memory limit from its file ("max" or an unreadable file: none, 0).
long long groupLimit(const char* path) {
  std::FILE* f = std::fopen(path, "re");
  if (f == nullptr) return 0;
  long long limit = 0;
  if (std::fscanf(f, "%lld", &limit) != 1 || limit < 0) limit = 0;
  std::fclose(f);
  return limit;
}

}  // namespace

long long usableMemory() {
  long long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  long long machine = pages > 0 && pageSize > 0 ? pages * pageSize : 0;
  long long usable = machine;
  for (const char* path : {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
    long long limit = groupLimit(path);
    if (limit > 0 && (usable == 0 || limit < usable)) usable = limit;
  }
  return usable > 0 ? usable : 1LL << 30;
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
