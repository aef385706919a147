// Share locks: two bytes far past any data of an album file carry the sharing state of every
// open of the file. A read lock on WRITER_BYTE is held by every open with write access, a
// read lock on DENIER_BYTE by every open that denies writing. Read locks of many opens live
// side by side; a question with a write lock (F_OFD_GETLK) tells whether any other open
// description holds a byte. The locks belong to the open file description, so they conflict
// between two opens of one process too, and they go away when the open is closed.
//
// Taking without a race. Two opens that conflict each take their own byte first and only
// then ask about the other's byte. Say open A takes its byte at time a1 and asks at a2 > a1,
// and B takes at b1 and asks at b2 > b1. If A does not see B, A asked before B took
// (a2 < b1); then b2 > b1 > a2 > a1, so B asks after A took and sees A. So at least one of
// two conflicting opens sees the other and backs out; never do both go on. Both may back out
// when they ask at nearly the same moment: both fail with EBUSY, which is safe (a refused
// open has changed nothing) and as rare as two programs opening one album in the same
// instant.

#define _GNU_SOURCE 1  // F_OFD_SETLK, F_OFD_GETLK
#include "outside/platform/locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>
#include <string>
#include <utility>

namespace platform::detail {
namespace {

constexpr off_t WRITER_BYTE = off_t{1} << 62;
constexpr off_t DENIER_BYTE = WRITER_BYTE + 1;

struct flock byteLock(short type, off_t byte) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  lock.l_pid = 0;  // required for open file description locks
  return lock;
}

int take(int fd, off_t byte) {
  struct flock lock = byteLock(F_RDLCK, byte);
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  // Nobody takes a write lock on these bytes, but a foreign program might.
  return errno == EAGAIN || errno == EACCES ? EBUSY : errno;
}

void release(int fd, off_t byte) {
  struct flock lock = byteLock(F_UNLCK, byte);
  (void)fcntl(fd, F_OFD_SETLK, &lock);  // closing the descriptor releases it as well
}

// 0 when no other open description holds the byte, EBUSY when one does, else the error.
int heldByOther(int fd, off_t byte) {
  struct flock lock = byteLock(F_WRLCK, byte);
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return errno;
  return lock.l_type == F_UNLCK ? 0 : EBUSY;
}

}  // namespace

int takeShareLocks(int fd, bool writes, bool deniesWrite) {
  int error = 0;
  bool tookWriter = false, tookDenier = false;
  if (writes) {
    error = take(fd, WRITER_BYTE);
    tookWriter = error == 0;
  }
  if (error == 0 && deniesWrite) {
    error = take(fd, DENIER_BYTE);
    tookDenier = error == 0;
  }
  // Only now, with our own bytes taken, ask about the others'.
  if (error == 0 && writes) error = heldByOther(fd, DENIER_BYTE);
  if (error == 0 && deniesWrite) error = heldByOther(fd, WRITER_BYTE);
  if (error != 0) {
    if (tookWriter) release(fd, WRITER_BYTE);
    if (tookDenier) release(fd, DENIER_BYTE);
  }
  return error;
}

int heldByAnOpen(const std::string& host) {
  int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return 0;
  struct stat st {};
  int result = 0;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // This descriptor is a fresh open description holding nothing: every lock it is told
    // about is another open's.
    if (heldByOther(fd, WRITER_BYTE) == EBUSY || heldByOther(fd, DENIER_BYTE) == EBUSY)
      result = EBUSY;
  }
  close(fd);
  return result;
}

namespace {

// The directory of a host path, into a buffer of its own: the guard allocates nothing, so
// that running out of memory never stops a removal that cleans up after a failed save.
struct DirectoryName {
  char text[4096];
  bool ok = false;
  explicit DirectoryName(const std::string& host) {
    text[0] = '\0';
    std::size_t slash = host.rfind('/');
    std::size_t n = slash == std::string::npos ? 0 : (slash == 0 ? 1 : slash);
    if (n == 0) {
      text[0] = '.';
      text[1] = '\0';
      ok = true;
    } else if (n < sizeof text) {
      host.copy(text, n);
      text[n] = '\0';
      ok = true;
    }
  }
};

// The directory a save of this thread holds (DirectoryHold): the door's own calls in it do
// not lock it again (flock locks of two descriptors conflict even within one process).
struct HeldDirectory {
  bool held = false;
  dev_t dev = 0;
  ino_t ino = 0;
};
thread_local HeldDirectory heldDirectory;

bool isHeld(int fd) {
  struct stat st {};
  return heldDirectory.held && fstat(fd, &st) == 0 && st.st_dev == heldDirectory.dev &&
         st.st_ino == heldDirectory.ino;
}

// How long a call waits for another program's hold on the directory: a save holds it for
// milliseconds, so a hold that lasts longer is a program stopped (or stuck) inside its save.
constexpr auto DIRECTORY_WAIT = std::chrono::seconds(3);

// The directory's descriptor, locked; -1 when it cannot be had, or when this thread holds
// the directory already; TIMED_OUT when another program held it for all of DIRECTORY_WAIT.
constexpr int TIMED_OUT = -2;
int lockDirectory(const DirectoryName& dir, bool exclusive) {
  if (!dir.ok) return -1;
  int fd = open(dir.text, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (isHeld(fd)) {
    close(fd);
    return -1;
  }
  auto until = std::chrono::steady_clock::now() + DIRECTORY_WAIT;
  for (;;) {
    if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return fd;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  bool held = errno == EWOULDBLOCK;
  close(fd);
  return held ? TIMED_OUT : -1;
}

}  // namespace

DirectoryGuard::DirectoryGuard(const std::string& hostPath, bool exclusive)
    : first_(lockDirectory(DirectoryName(hostPath), exclusive)) {}

DirectoryGuard::DirectoryGuard(const std::string& hostA, const std::string& hostB) {
  DirectoryName a(hostA), b(hostB);
  int order = std::strcmp(a.text, b.text);
  first_ = lockDirectory(order <= 0 ? a : b, true);
  if (order != 0) second_ = lockDirectory(order <= 0 ? b : a, true);
}

bool DirectoryGuard::refused() const { return first_ == TIMED_OUT || second_ == TIMED_OUT; }

DirectoryGuard::~DirectoryGuard() {
  int saved = errno;  // the caller's error stays what its own call set
  if (second_ >= 0) close(second_);
  if (first_ >= 0) close(first_);
  errno = saved;
}

int holdDirectory(const std::string& hostPath) {
  if (heldDirectory.held) return -1;  // one held directory a thread; the outer hold covers
  int fd = lockDirectory(DirectoryName(hostPath), true);
  if (fd == TIMED_OUT) return -1;  // the save's own calls in the directory are then refused
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  heldDirectory = {true, st.st_dev, st.st_ino};
  return fd;
}

void releaseDirectory(int fd) {
  if (fd < 0) return;
  int saved = errno;
  heldDirectory = {};
  close(fd);
  errno = saved;
}

int holdAgainstOpens(const std::string& host, int& busy) {
  busy = 0;
  int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  int error = takeShareLocks(fd, true, true);
  if (error != 0) {
    close(fd);
    busy = error == EBUSY ? EBUSY : 0;
    return -1;
  }
  return fd;
}

}  // namespace platform::detail
