// The table of the file door's open handles, the error of the last file call and the last
// refusal for another open. Several threads call the door at once: the error is each
// thread's own, the table and the refusal are guarded by one lock, held for a few
// instructions and never across a host call.

#include <climits>
#include <cstring>
#include <mutex>

#include "outside/platform/files_internal.h"
#include "outside/platform/env_posix.h"

namespace platform {
namespace {

thread_local int lastError = 0;
thread_local int lastCause = 0;  // see takeFailureCause

std::mutex guard;  // the table and the refusal; a std::mutex neither allocates nor throws here

// A fixed buffer: noting a refusal must not fail for want of memory. A host path too long
// for it is not kept (the refusal then goes unexplained, never wrongly explained).
char refusedHost[PATH_MAX] = "";

// One byte per descriptor number: 0 = not ours, else the access bits below.
constexpr unsigned char OURS = 1, READS = 2, WRITES = 4;
unsigned char* table = nullptr;
std::size_t tableSize = 0;

bool makeRoomFor(int fd) {
  std::size_t need = static_cast<std::size_t>(fd) + 1;
  if (need <= tableSize) return true;
  std::size_t size = tableSize == 0 ? 64 : tableSize;
  while (size < need) size *= 2;
  unsigned char* grown = new (std::nothrow) unsigned char[size];
  if (grown == nullptr) return false;
  std::memset(grown, 0, size);
  if (table != nullptr) std::memcpy(grown, table, tableSize);
  delete[] table;
  table = grown;
  tableSize = size;
  return true;
}

}  // namespace

int takeFailureCause() {
  int cause = lastCause;
  lastCause = 0;
  return cause;
}

namespace posix {

int lastFileError() { return lastError; }

}  // namespace posix

namespace detail {

void setFileError(int error) {
  lastError = error;
  noteFailureCause(error);
}

void noteFailureCause(int error) {
  // The causes a failed save is told by: kept until asked again, whatever succeeds meanwhile
  // (the album takes its own file back after a failed save, and that open succeeds).
  if (error == ENOSPC || error == EDQUOT || error == EACCES || error == EPERM || error == EROFS ||
      error == EIO || error == ENOTUNIQ)
    lastCause = error;
}

void noteRefusal(const std::string& host) {
  std::lock_guard<std::mutex> lock(guard);
  if (host.size() >= sizeof refusedHost) {
    refusedHost[0] = '\0';
    return;
  }
  std::memcpy(refusedHost, host.c_str(), host.size() + 1);
}

namespace {

bool refusalIs(const std::string& host) { return refusedHost[0] != '\0' && host == refusedHost; }

}  // namespace

void forgetRefusal(const std::string& host) {
  std::lock_guard<std::mutex> lock(guard);
  if (refusalIs(host)) refusedHost[0] = '\0';
}

bool lastRefusalWas(const std::string& host) {
  std::lock_guard<std::mutex> lock(guard);
  return refusalIs(host);
}

bool registerHandle(int fd, bool canRead, bool canWrite) {
  if (fd < 0) return false;
  std::lock_guard<std::mutex> lock(guard);
  if (!makeRoomFor(fd)) return false;
  table[fd] = static_cast<unsigned char>(OURS | (canRead ? READS : 0) | (canWrite ? WRITES : 0));
  return true;
}

HandleAccess handleAccess(FileHandle f) {
  HandleAccess access;
  std::lock_guard<std::mutex> lock(guard);
  if (f < 0 || static_cast<std::size_t>(f) >= tableSize || (table[f] & OURS) == 0) return access;
  access.open = true;
  access.canRead = (table[f] & READS) != 0;
  access.canWrite = (table[f] & WRITES) != 0;
  return access;
}

void forgetHandle(FileHandle f) {
  std::lock_guard<std::mutex> lock(guard);
  if (f >= 0 && static_cast<std::size_t>(f) < tableSize) table[f] = 0;
}

}  // namespace detail
}  // namespace platform
