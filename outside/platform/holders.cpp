// Which processes have a file open: their descriptors as the host lists them in /proc.

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "vellumoire/platform/files.h"

namespace platform {

namespace {

constexpr int MAX_PROCESSES = 32768;  // looked at, at most
constexpr int MAX_DESCRIPTORS = 65536;

// Picks the process and descriptor entries out of a /proc listing: "412" passes, while "self", "."
// and an empty name do not.
bool allDigits(const char* s) {
  if (*s == '\0') return false;
  for (; *s != '\0'; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

}  // namespace

// Compares files by identity, not by path, so a process that opened the file through another hard
// link is found too. An empty result can also mean that the file or /proc could not be looked at.
std::vector<long> processesHolding(const char* name) {
  std::vector<long> found;
  try {
    std::string host = hostPath(name);
    struct stat file {};
    if (host.empty() || ::stat(host.c_str(), &file) != 0) return found;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return found;
    int processes = 0;
    while (struct dirent* p = ::readdir(proc)) {
      // Only numeric names count towards the limit, since the digit test comes first.
      if (!allDigits(p->d_name) || ++processes > MAX_PROCESSES) continue;
      std::string fds = std::string("/proc/") + p->d_name + "/fd";
      DIR* d = ::opendir(fds.c_str());
      if (d == nullptr) continue;  // another user's, or gone
      int descriptors = 0;
      bool holds = false;
      while (struct dirent* e = ::readdir(d)) {
        if (!allDigits(e->d_name) || ++descriptors > MAX_DESCRIPTORS) continue;
        struct stat st {};
        std::string fd = fds + "/" + e->d_name;
        // stat follows the descriptor's link to the open file itself; inode numbers are unique
        // only within one device, so both must match.
        if (::stat(fd.c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
          holds = true;
          break;
        }
      }
      ::closedir(d);
      if (holds) found.push_back(std::strtol(p->d_name, nullptr, 10));
    }
    ::closedir(proc);
  } catch (const std::bad_alloc&) {
    // A partial list is dropped, not returned as if complete.
    found.clear();
  }
  return found;
}

}  // namespace platform
