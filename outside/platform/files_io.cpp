// Opening, reading, writing, syncing and closing files: thin calls on host descriptors.
// Buffering is the stream's business.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "outside/platform/env_posix.h"
#include "outside/platform/files_internal.h"
#include "outside/platform/locks.h"
#include "outside/platform/names.h"
#include "vellumoire/platform/wintypes.h"

using platform::OF_CREATE;
using platform::OF_READ;
using platform::OF_READWRITE;
using platform::OF_SHARE_DENY_WRITE;
using platform::OF_WRITE;

namespace platform {
namespace {

using detail::setFileError;

struct OpenMode {
  bool reads, writes, deniesWrite, creates;
  bool sharesAll;  // a picture's read: no share locks, no directory guard
};

// The OpenFile flags this door knows: access (OF_READ, OF_WRITE, OF_READWRITE),
// OF_SHARE_DENY_WRITE and OF_CREATE, or OF_SHARE_DENY_NONE with OF_READ alone. False for
// anything else.
bool decode(unsigned mode, OpenMode& out) {
  constexpr unsigned ACCESS = 0x3;
  if (mode == (OF_READ | OF_SHARE_DENY_NONE)) {
    out = {true, false, false, false, true};
    return true;
  }
  if ((mode & ~(ACCESS | OF_SHARE_DENY_WRITE | OF_CREATE)) != 0) return false;
  unsigned access = mode & ACCESS;
  if (access == 0x3) return false;
  out.reads = access == OF_READ || access == OF_READWRITE;
  out.writes = access == OF_WRITE || access == OF_READWRITE;
  out.deniesWrite = (mode & OF_SHARE_DENY_WRITE) != 0;
  out.creates = (mode & OF_CREATE) != 0;
  out.sharesAll = false;
  return !out.creates || out.writes;  // creating a file one cannot write is no mode
}

// The descriptor is opened for reading as well whenever it writes: the share locks are read
// locks, which the host grants only on a descriptor open for reading. The handle table keeps
// what the caller asked for, so a write-only open still cannot read.
int hostFlags(const OpenMode& m) {
  int flags = (m.writes ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (m.creates) flags |= O_CREAT;  // emptied only after the share check: see fileOpen
  return flags;
}

FileHandle fail(int fd, int error) {
  if (fd >= 0) close(fd);
  setFileError(error);
  return NO_FILE;
}

// openResolved's answer when the name reached another file by the time the open held it.
constexpr FileHandle REPLACED = -2;

FileHandle openResolved(const std::string& host, const OpenMode& m) {
  // No removal or rename in the directory between the open and its share locks.
  detail::DirectoryGuard guard(host, false);
  if (guard.refused()) {
    detail::noteRefusal(host);
    return fail(-1, EBUSY);
  }
  // O_NONBLOCK so that a FIFO under the name does not hang the open; cleared below.
  int fd = open(host.c_str(), hostFlags(m), 0666);
  if (fd < 0) return fail(-1, errno);
  struct stat st {};
  if (fstat(fd, &st) != 0) return fail(fd, errno);
  if (S_ISDIR(st.st_mode)) return fail(fd, EISDIR);
  if (!S_ISREG(st.st_mode)) return fail(fd, EINVAL);  // devices, FIFOs, sockets: no albums
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail(fd, errno);
  int error = detail::takeShareLocks(fd, m.writes, m.deniesWrite);
  if (error == EBUSY) detail::noteRefusal(host);
  if (error != 0) return fail(fd, error);
  // The name may have been given to another file (a save's rename) between the open and the
  // locks: this open would then hold the replaced file, and a save from it would write over
  // the other program's. The rename holds the replaced file until it is done, so a name that
  // still reaches this file now keeps reaching it.
  struct stat named {};
  if (stat(host.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
    close(fd);
    return REPLACED;
  }
  // Only an open that passed the share check may empty the file: a refused create leaves
  // the other open's file as it was.
  if (m.creates && ftruncate(fd, 0) != 0) return fail(fd, errno);
  if (!detail::registerHandle(fd, m.reads, m.writes)) return fail(fd, ENOMEM);
  if (m.writes) detail::forgetRefusal(host);
  setFileError(0);
  return fd;
}

// A picture's read: the open and the look at what it opened, nothing else. -1 with the error
// set when the host refuses; ENOENT and ENOTDIR leave the file error to the caller, which may
// look for the name without regard to case.
FileHandle openShared(const std::string& host, int& error) {
  // O_NONBLOCK so that a FIFO under the name does not hang the open. It is left on: the host
  // does not apply it to a regular file's reads, and nothing else is let through.
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  error = fd < 0 ? errno : 0;
  if (fd < 0) return NO_FILE;
  struct stat st {};
  if (fstat(fd, &st) != 0) return fail(fd, errno);
  if (S_ISDIR(st.st_mode)) return fail(fd, EISDIR);
  if (!S_ISREG(st.st_mode)) return fail(fd, EINVAL);
  if (!detail::registerHandle(fd, true, false)) return fail(fd, ENOMEM);
  setFileError(0);
  return fd;
}

// The picture at the name: tried where the name reaches when it is spelled as the disk
// spells it, and looked for without regard to case only when nothing is there.
FileHandle openPicture(const char* name) {
  std::string host;
  int error = detail::literalAnsiName(name, host);
  if (error != 0) return fail(-1, error);
  FileHandle f = openShared(host, error);
  if (f != NO_FILE || error == 0) return f;
  if (error != ENOENT && error != ENOTDIR) return fail(-1, error);
  std::string resolved;
  int resolving = detail::resolveAnsiName(name, resolved, true);
  if (resolving != 0) return fail(-1, resolving);
  if (resolved == host) return fail(-1, error);
  f = openShared(resolved, error);
  if (f == NO_FILE && error != 0) return fail(-1, error);
  return f;
}

// The handle, or -1 with EBADF set.
bool usable(FileHandle f, detail::HandleAccess& access) {
  access = detail::handleAccess(f);
  if (access.open) return true;
  setFileError(EBADF);
  return false;
}

constexpr std::size_t MOST_PER_CALL = LONG_MAX;

}  // namespace

namespace posix {

FileHandle fileOpen(const char* name, unsigned mode) {
  return detail::withoutExceptions(NO_FILE, [&]() -> FileHandle {
    OpenMode m{};
    if (!decode(mode, m)) return fail(-1, EINVAL);
    if (m.sharesAll) return openPicture(name);
    std::string host;
    int error = detail::resolveAnsiName(name, host);
    if (error != 0) return fail(-1, error);
    // A file replaced while it was opened is opened again under its name; one replaced
    // again and again is being saved by another program.
    for (int attempt = 0; attempt < 3; ++attempt) {
      FileHandle f = openResolved(host, m);
      if (f != REPLACED) return f;
    }
    detail::noteRefusal(host);
    return fail(-1, EBUSY);
  });
}

long fileRead(FileHandle f, void* buf, std::size_t n) {
  detail::HandleAccess access;
  if (!usable(f, access)) return -1;
  if (!access.canRead) {
    setFileError(EBADF);
    return -1;
  }
  if (n > MOST_PER_CALL) n = MOST_PER_CALL;
  if (n > 0 && buf == nullptr) {
    setFileError(EFAULT);
    return -1;
  }
  std::size_t done = 0;
  while (done < n) {  // a short read is not the end of the file: read on until 0
    ssize_t got = read(f, static_cast<char*>(buf) + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      setFileError(errno);
      return -1;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  setFileError(0);
  return static_cast<long>(done);
}

long fileWrite(FileHandle f, const void* buf, std::size_t n) {
  detail::HandleAccess access;
  if (!usable(f, access)) return -1;
  if (!access.canWrite) {
    setFileError(EBADF);
    return -1;
  }
  if (n > MOST_PER_CALL || (n > 0 && buf == nullptr)) {
    setFileError(n > MOST_PER_CALL ? EINVAL : EFAULT);
    return -1;
  }
  std::size_t done = 0;
  while (done < n) {
    ssize_t put = write(f, static_cast<const char*>(buf) + done, n - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 || put == 0) {  // the data that was written stays; the call failed
      setFileError(put < 0 ? errno : EIO);
      return -1;
    }
    done += static_cast<std::size_t>(put);
  }
  setFileError(0);
  return static_cast<long>(n);
}

int fileSync(FileHandle f) {
  detail::HandleAccess access;
  if (!usable(f, access)) return -1;
  int result = fsync(f) == 0 ? 0 : errno;
  setFileError(result);
  return result == 0 ? 0 : -1;
}

int fileClose(FileHandle f) {
  detail::HandleAccess access;
  if (!usable(f, access)) return -1;
  detail::forgetHandle(f);
  // The descriptor is gone whatever close reports (no retry: the number may be reused).
  int result = close(f) == 0 || errno == EINTR ? 0 : errno;
  setFileError(result);
  return result == 0 ? 0 : -1;
}

long fileSeek(FileHandle f, long offset) {
  detail::HandleAccess access;
  if (!usable(f, access)) return -1;
  if (offset < 0) {
    setFileError(EINVAL);
    return -1;
  }
  off_t at = lseek(f, static_cast<off_t>(offset), SEEK_SET);
  if (at < 0) {
    setFileError(errno);
    return -1;
  }
  setFileError(0);
  return static_cast<long>(at);
}

long fileSize(FileHandle f) {
  detail::HandleAccess access;
  if (!usable(f, access)) return -1;
  struct stat st {};
  if (fstat(f, &st) != 0) {
    setFileError(errno);
    return -1;
  }
  setFileError(0);
  return static_cast<long>(st.st_size);
}

}  // namespace posix
}  // namespace platform
