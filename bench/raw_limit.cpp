/*
 * Moves whole files between disk and memory through bare system calls, as a yardstick for slower
 * paths. Reading and writing loop over blocks of up to 1 MiB until the vector is used up;
 * rawReplace() builds on rawWrite(), and copyFile() joins a read to a write.
 */
#include "bench/raw_limit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {
constexpr std::size_t kBlock = 1 << 20;
}

bool rawRead(const std::string& path, std::vector<char>& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok) out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  // A read may return less than was asked for, so `done` advances by what arrived. End of file
  // before the size from fstat counts as failure.
  while (ok && done < out.size()) {
    ssize_t n = ::read(fd, out.data() + done, std::min(kBlock, out.size() - done));
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

bool rawWrite(const std::string& path, const std::vector<char>& data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, std::min(kBlock, data.size() - done));
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

bool rawReplace(const std::string& path, const std::vector<char>& data) {
  std::string fresh = path + ".new";
  if (!rawWrite(fresh, data) || ::rename(fresh.c_str(), path.c_str()) != 0) {
    ::unlink(fresh.c_str());
    return false;
  }
  std::string::size_type slash = path.rfind('/');
  // "a.alb" gives ".", "/a.alb" gives "/" and "/x/a.alb" gives "/x".
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // The rename is an entry in the directory, so it is durable once the directory itself is
  // flushed.
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

bool copyFile(const std::string& from, const std::string& to) {
  std::vector<char> bytes;
  return rawRead(from, bytes) && rawWrite(to, bytes);
}

long fileBytes(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

}  // namespace bench
