#include "tests/support/fault_env.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>

namespace testing_support {
namespace {

struct Plan {
  long nth = 0;        // 0 = none
  unsigned kinds = 0;  // the kinds whose calls count towards nth
  long seen = 0;       // calls of those kinds since the plan was made
};

struct FaultState {
  long calls = 0;  // every counted call since resetFaults()
  Plan fail;
  int failError = 0;
  bool hit = false;
  Plan crash;
  int moduleStatus = 0;  // for the next module object, 0 = none planned
};

// The plan and the counts, shared by the threads that make file calls; the error a thread's
// last call was made to fail with is that thread's own.
std::mutex stateLock;
FaultState state;
thread_local int injected = 0;

// True when this call of `kind` is the planned one.
bool reaches(Plan& plan, FileCall kind) {
  if (plan.nth <= 0 || (plan.kinds & kind) == 0) return false;
  plan.seen++;
  return plan.seen == plan.nth;
}

}  // namespace

void resetFaults() {
  std::lock_guard<std::mutex> lock(stateLock);
  int moduleStatus = state.moduleStatus;
  state = FaultState{};
  state.moduleStatus = moduleStatus;
}

void failFileCallAt(long nth, int error, unsigned kinds) {
  std::lock_guard<std::mutex> lock(stateLock);
  state.fail = Plan{nth > 0 ? nth : 0, kinds, 0};
  state.failError = error != 0 ? error : EIO;  // a failure must carry an error
  state.hit = false;
}

void crashAtFileCall(long nth, unsigned kinds) {
  std::lock_guard<std::mutex> lock(stateLock);
  state.crash = Plan{nth > 0 ? nth : 0, kinds, 0};
}

long fileCallCount() {
  std::lock_guard<std::mutex> lock(stateLock);
  return state.calls;
}

bool faultHit() {
  std::lock_guard<std::mutex> lock(stateLock);
  return state.hit;
}

void failNextModule(int status) {
  std::lock_guard<std::mutex> lock(stateLock);
  state.moduleStatus = status;
}

int FaultEnv::enter(FileCall kind) {
  std::lock_guard<std::mutex> lock(stateLock);
  state.calls++;
  if (reaches(state.crash, kind)) _exit(CRASH_EXIT_STATUS);  // power cut: nothing flushed, nothing closed
  if (reaches(state.fail, kind)) {
    state.hit = true;
    injected = state.failError;
    return injected;
  }
  injected = 0;
  return 0;
}

void FaultEnv::forwarded() { injected = 0; }

platform::FileHandle FaultEnv::fileOpen(const char* name, unsigned mode) {
  if (enter(CALL_OPEN) != 0) return platform::NO_FILE;
  return target().fileOpen(name, mode);
}

long FaultEnv::fileRead(platform::FileHandle f, void* buf, std::size_t n) {
  if (enter(CALL_READ) != 0) return -1;
  return target().fileRead(f, buf, n);
}

long FaultEnv::fileWrite(platform::FileHandle f, const void* buf, std::size_t n) {
  if (enter(CALL_WRITE) != 0) return -1;
  return target().fileWrite(f, buf, n);
}

int FaultEnv::fileSync(platform::FileHandle f) {
  if (enter(CALL_SYNC) != 0) return -1;
  return target().fileSync(f);
}

int FaultEnv::fileClose(platform::FileHandle f) {
  if (int error = enter(CALL_CLOSE); error != 0) {
    // A failed close still ends the open, as a host close does: a handle that stayed open
    // would hold its share locks for the rest of the process.
    target().fileClose(f);
    injected = error;
    return -1;
  }
  return target().fileClose(f);
}

long FaultEnv::fileSeek(platform::FileHandle f, long offset) {
  if (enter(CALL_SEEK) != 0) return -1;
  return target().fileSeek(f, offset);
}

long FaultEnv::fileSize(platform::FileHandle f) {
  if (enter(CALL_SEEK) != 0) return -1;
  return target().fileSize(f);
}

int FaultEnv::fileRemove(const char* name) {
  if (enter(CALL_REMOVE) != 0) return -1;
  return target().fileRemove(name);
}

int FaultEnv::fileRename(const char* from, const char* to) {
  if (enter(CALL_RENAME) != 0) return -1;
  return target().fileRename(from, to);
}

int FaultEnv::dosRemove(const char* oemName) {
  if (enter(CALL_REMOVE) != 0) return -1;
  return target().dosRemove(oemName);
}

int FaultEnv::dosRename(const char* oemFrom, const char* oemTo) {
  if (enter(CALL_RENAME) != 0) return -1;
  return target().dosRename(oemFrom, oemTo);
}

int FaultEnv::syncDirectoryOf(const char* name) {
  if (enter(CALL_SYNC) != 0) return -1;
  return target().syncDirectoryOf(name);
}

bool FaultEnv::readHostFile(const std::string& hostPath, std::string& out, std::size_t limit) {
  if (enter(CALL_READ) != 0) {
    out.clear();
    return false;
  }
  return target().readHostFile(hostPath, out, limit);
}

bool FaultEnv::replaceHostFile(const std::string& hostPath, const void* data, std::size_t size, unsigned mode) {
  if (enter(CALL_WRITE) != 0) return false;
  return target().replaceHostFile(hostPath, data, size, mode);
}

// The questions are not counted, but they set the file error as any call does.
bool FaultEnv::fileExists(const char* name) {
  forwarded();
  return target().fileExists(name);
}

bool FaultEnv::sameFile(const char* a, const char* b) {
  forwarded();
  return target().sameFile(a, b);
}

std::string FaultEnv::hostPath(const char* name) {
  forwarded();
  return target().hostPath(name);
}

bool FaultEnv::listDirectory(const std::string& hostDir, std::vector<platform::DirEntry>& out) {
  forwarded();
  return target().listDirectory(hostDir, out);
}

bool FaultEnv::hostFileInfo(const std::string& hostPath, platform::HostFileInfo& out) {
  forwarded();
  return target().hostFileInfo(hostPath, out);
}

bool FaultEnv::makeHostFolders(const std::string& hostPath, unsigned mode) {
  forwarded();
  return target().makeHostFolders(hostPath, mode);
}

int FaultEnv::removeStaleTemporaries(const std::string& hostFolder) {
  forwarded();
  return target().removeStaleTemporaries(hostFolder);
}

int FaultEnv::holdDirectory(const char* name) {
  forwarded();  // the hold looks its directory up as hostPath does
  return target().holdDirectory(name);
}

int FaultEnv::lastFileError() { return injected != 0 ? injected : target().lastFileError(); }

int FaultEnv::moduleCreation(const char* name) {
  int status = 0;
  {
    std::lock_guard<std::mutex> lock(stateLock);
    std::swap(status, state.moduleStatus);
  }
  return status != 0 ? status : target().moduleCreation(name);
}

}  // namespace testing_support
