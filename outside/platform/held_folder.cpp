// The POSIX side of the held folder calls: folders and files judged by what their open
// reached. The real path is read from the open descriptor (/proc/self/fd), a folder's
// entries are opened from the folder's descriptor.

#include "vellumoire/platform/held_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "outside/platform/env_posix.h"
#include "outside/platform/files_internal.h"

namespace platform {
namespace {

bool failed(int error) {
  detail::setFileError(error);
  return false;
}

struct FdCloser {
  int fd;
  ~FdCloser() { close(fd); }
};

struct DirCloser {
  DIR* d;
  ~DirCloser() { closedir(d); }
};

// Where the open descriptor fd lies. Without /proc, the path it was opened by is resolved
// instead (`fallback`).
bool realPathOf(int fd, const std::string& fallback, std::string& out) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char buf[PATH_MAX + 1];
  ssize_t n = readlink(link, buf, PATH_MAX);
  if (n > 0 && buf[0] == '/') {
    out.assign(buf, static_cast<std::size_t>(n));
    return true;
  }
  char* resolved = realpath(fallback.c_str(), nullptr);
  if (resolved == nullptr) return false;
  out = resolved;
  std::free(resolved);
  return true;
}

bool placeOfFd(int fd, const std::string& fallback, HeldPlace& out) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !realPathOf(fd, fallback, out.realPath)) return false;
  out.isDirectory = S_ISDIR(st.st_mode);
  out.isRegular = S_ISREG(st.st_mode);
  return true;
}

}  // namespace

namespace posix {

bool openedPlace(const std::string& hostPath, HeldPlace& out) {
  return detail::withoutExceptions(false, [&] {
    out = HeldPlace{};
    // O_PATH opens without reading: any file or folder, links followed by the kernel at once.
    int fd = open(hostPath.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    FdCloser closer{fd};
    if (!placeOfFd(fd, hostPath, out)) return failed(errno != 0 ? errno : EIO);
    detail::setFileError(0);
    return true;
  });
}

bool readHeldFolder(const std::string& hostDir, HeldFolder& out) {
  return detail::withoutExceptions(false, [&] {
    out = HeldFolder{};
    int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    FdCloser closer{fd};
    HeldPlace folder;
    if (!placeOfFd(fd, hostDir, folder)) return failed(errno != 0 ? errno : EIO);
    out.realPath = folder.realPath;
    // The listing reads the same open folder (a copy of its descriptor, which the listing
    // owns); each entry is opened from it.
    int listed = dup(fd);
    if (listed < 0) return failed(errno);
    DIR* d = fdopendir(listed);
    if (d == nullptr) {
      int error = errno;
      close(listed);
      return failed(error);
    }
    DirCloser listing{d};
    const std::string prefix = out.realPath == "/" ? "/" : out.realPath + "/";
    errno = 0;
    while (struct dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") {
        HeldEntry entry{name, {}};
        int child = openat(fd, e->d_name, O_PATH | O_CLOEXEC);
        if (child >= 0) {
          FdCloser childCloser{child};
          if (!placeOfFd(child, prefix + name, entry.place)) entry.place = HeldPlace{};
        }
        out.entries.push_back(std::move(entry));
      }
      errno = 0;
    }
    if (errno != 0) return failed(errno);
    std::sort(out.entries.begin(), out.entries.end(),
              [](const HeldEntry& a, const HeldEntry& b) { return a.name < b.name; });
    detail::setFileError(0);
    return true;
  });
}

}  // namespace posix
}  // namespace platform
