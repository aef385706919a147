/*
 * Measures a case's peak memory by running this program again as a child and reading its answer
 * through a pipe. The child reads its own figures from /proc and prints one line; the parent
 * collects all output, waits for the exit and takes the figures from that line. Whatever fails on
 * the way leaves the result's ok false.
 */
#include "bench/peak_memory.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

extern char** environ;

namespace bench {
namespace {

long statusField(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  std::size_t n = std::strlen(field);
  // The colon test demands the whole field name. For "VmRSS:  1234 kB" atol skips the blanks and
  // stops at the unit, giving 1234.
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
      return std::atol(line.c_str() + n + 1);
  return -1;
}

}  // namespace

long residentKiB() { return statusField("VmRSS"); }
long highWaterKiB() { return statusField("VmHWM"); }

bool resetHighWater() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  bool ok = std::fputs("5", f) >= 0;
  // The text is buffered, so a refused write may show only when the file is closed; both results
  // count.
  return std::fclose(f) == 0 && ok;
}

void reportPeak(const Peak& peak) {
  std::printf("peak %ld %ld\n", peak.peakKiB, peak.growthKiB);
  std::fflush(stdout);
}

Peak measureInChild(const std::string& program, const std::string& caseName,
                    const std::vector<std::string>& arguments) {
  Peak result;
  int fds[2];
  if (::pipe(fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string child = "--child=" + caseName;
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), child.data()};
  // A copy, because argv needs writable strings; it must not change once the pointers are taken.
  std::vector<std::string> extra = arguments;
  for (auto& a : extra) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return result;
  }
  std::string out;
  char buf[256];
  // Reading ends when no write end is left open, which is why the parent closed its own. It comes
  // before the wait, as a child facing a full pipe could not exit.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The last match is taken, so other output printed earlier does no harm.
  std::size_t at = out.rfind("peak ");
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && at != std::string::npos &&
      std::sscanf(out.c_str() + at, "peak %ld %ld", &result.peakKiB, &result.growthKiB) == 2)
    result.ok = true;
  return result;
}

}  // namespace bench
