// The calls on names: remove, rename, exists, sameFile, the directory sync and hostPath.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "outside/platform/files_internal.h"
#include "outside/platform/env_posix.h"
#include "outside/platform/locks.h"
#include "outside/platform/names.h"

namespace platform {
namespace detail {
namespace {

int done(int error) {
  setFileError(error);
  return error;
}

int refused(const std::string& host, int busy) {
  noteRefusal(host);
  return done(busy);
}

// A file held against other opens while a rename or removal acts on it (see locks.h).
struct Held {
  int busy = 0;
  int fd = -1;
  explicit Held(const std::string& host) { fd = holdAgainstOpens(host, busy); }
  ~Held() {
    if (fd >= 0) close(fd);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

bool sameInode(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

int removeHostFile(const std::string& host) {
  DirectoryGuard guard(host, true);
  if (guard.refused()) return refused(host, EBUSY);
  Held held(host);
  if (held.busy != 0) return refused(host, held.busy);
  return done(unlink(host.c_str()) == 0 ? 0 : errno);
}

int renameHostFile(const std::string& from, const std::string& to) {
  DirectoryGuard guard(from, to);
  if (guard.refused()) return refused(from, EBUSY);
  Held heldFrom(from);
  if (heldFrom.busy != 0) return refused(from, heldFrom.busy);
  // Two names of one file (one path, or hard links): the host would report success and
  // move nothing, and a caller that then deletes the old name would delete the file.
  if (sameInode(from, to)) return done(EEXIST);
  Held heldTo(to);
  if (heldTo.busy != 0) return refused(to, heldTo.busy);
  // An existing target is replaced in one step: there is no moment without a file under
  // its name.
  return done(std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno);
}

}  // namespace detail

namespace posix {
namespace {

int failed(int error) {
  detail::setFileError(error);
  return -1;
}

}  // namespace

int fileRemove(const char* name) {
  return detail::withoutExceptions(-1, [&] {
    std::string host;
    int error = detail::resolveAnsiName(name, host);
    if (error != 0) return failed(error);
    return detail::removeHostFile(host) == 0 ? 0 : -1;
  });
}

int fileRename(const char* from, const char* to) {
  return detail::withoutExceptions(-1, [&] {
    std::string hostFrom, hostTo;
    int error = detail::resolveAnsiName(from, hostFrom);
    if (error == 0) error = detail::resolveAnsiName(to, hostTo);
    if (error != 0) return failed(error);
    return detail::renameHostFile(hostFrom, hostTo) == 0 ? 0 : -1;
  });
}

bool fileExists(const char* name) {
  return detail::withoutExceptions(false, [&] {
    std::string host;
    int error = detail::resolveAnsiName(name, host);
    struct stat st {};
    if (error == 0 && stat(host.c_str(), &st) != 0) error = errno;
    detail::setFileError(error);
    return error == 0;
  });
}

bool sameFile(const char* a, const char* b) {
  return detail::withoutExceptions(false, [&] {
    std::string hostA, hostB;
    int error = detail::resolveAnsiName(a, hostA);
    if (error == 0) error = detail::resolveAnsiName(b, hostB);
    struct stat sa {}, sb {};
    if (error == 0 && (stat(hostA.c_str(), &sa) != 0 || stat(hostB.c_str(), &sb) != 0))
      error = errno;
    detail::setFileError(error);
    return error == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  });
}

int syncDirectoryOf(const char* name) {
  return detail::withoutExceptions(-1, [&] {
    std::string host;
    int error = detail::resolveAnsiName(name, host);
    if (error != 0) return failed(error);
    std::string::size_type slash = host.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    if (error != 0) return failed(error);
    detail::setFileError(0);
    return 0;
  });
}

bool refusedForAnotherOpen(const char* name) {
  return detail::withoutExceptions(false, [&] {
    int saved = lastFileError();  // a question: the last call's error stays
    std::string host;
    bool refused = detail::resolveAnsiName(name, host) == 0 && detail::lastRefusalWas(host);
    detail::setFileError(saved);
    return refused;
  });
}

std::string hostPath(const char* name) {
  return detail::withoutExceptions(std::string(), [&] {
    std::string host;
    int error = detail::resolveAnsiName(name, host);
    detail::setFileError(error);
    return error == 0 ? host : std::string();
  });
}

int holdDirectory(const char* name) {
  std::string host = hostPath(name);
  return host.empty() ? -1 : detail::holdDirectory(host);
}

void releaseDirectory(int token) { detail::releaseDirectory(token); }

}  // namespace posix
}  // namespace platform
