// Host-side helpers of the program: a directory listing and reading a whole file, by host
// (UTF-8) path.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "outside/platform/files_internal.h"
#include "outside/platform/env_posix.h"

namespace platform {
namespace {

bool failed(int error) {
  detail::setFileError(error);
  return false;
}

bool isDirectory(const std::string& dir, const struct dirent* e) {
  if (e->d_type == DT_DIR) return true;
  if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) return false;
  struct stat st {};  // a link to a directory lists as a directory
  std::string path = dir.empty() || dir.back() == '/' ? dir + e->d_name : dir + '/' + e->d_name;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct DirCloser {
  DIR* d;
  ~DirCloser() { closedir(d); }
};

struct FdCloser {
  int fd;
  ~FdCloser() { close(fd); }
};

}  // namespace

namespace posix {

bool listDirectory(const std::string& hostDir, std::vector<DirEntry>& out) {
  return detail::withoutExceptions(false, [&] {
    out.clear();
    DIR* d = opendir(hostDir.c_str());
    if (d == nullptr) return failed(errno);
    DirCloser closer{d};
    errno = 0;
    while (struct dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") out.push_back(DirEntry{name, isDirectory(hostDir, e)});
      errno = 0;
    }
    if (errno != 0) return failed(errno);
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    detail::setFileError(0);
    return true;
  });
}

bool readHostFile(const std::string& hostPath, std::string& out, std::size_t limit) {
  return detail::withoutExceptions(false, [&] {
    out.clear();
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return failed(errno);
    FdCloser closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0) return failed(errno);
    if (S_ISDIR(st.st_mode)) return failed(EISDIR);
    if (!S_ISREG(st.st_mode)) return failed(EINVAL);
    // The size is a hint only (the file may change while it is read): read to the end.
    if (st.st_size > 0) out.reserve(std::min(static_cast<std::size_t>(st.st_size), limit));
    char chunk[65536];
    for (;;) {
      ssize_t got = read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return failed(errno);
      if (got == 0) break;
      if (static_cast<std::size_t>(got) > limit - out.size()) {
        out.clear();
        return failed(EFBIG);  // longer than the caller accepts: refused, not cut
      }
      out.append(chunk, static_cast<std::size_t>(got));
    }
    detail::setFileError(0);
    return true;
  });
}

}  // namespace posix
}  // namespace platform
