#pragma once
// The fault Env of the test programs: it stands between the library and the host's files
// (tests/support/test_env.cpp puts it in force before the first test) and carries out the
// test's plan. File calls are counted from the last resetFaults(); the kinds are those of
// FileCall. failFileCallAt: the Nth counted call of a kind in `kinds` fails with error, doing
// nothing, except that a failed close still ends the open (as a host close does), so that no
// share lock outlives it. crashAtFileCall: the process ends at once (_exit(CRASH_EXIT_STATUS), nothing
// flushed) at the Nth counted call. Each call counts once, as: fileOpen OPEN; fileRead and
// readHostFile READ; fileWrite and replaceHostFile WRITE; fileSync and syncDirectoryOf SYNC; fileClose CLOSE;
// fileRemove and dosRemove REMOVE; fileRename and dosRename RENAME; fileSeek and fileSize
// SEEK. The questions (fileExists, sameFile, hostPath, listDirectory, hostFileInfo,
// lastFileError), makeHostFolders and removeStaleTemporaries are not counted; each but
// lastFileError sets its own error, as on the host. The plan is process state: a forked child inherits it and may make its own.
// Safe on several threads: the plan and the counts are guarded, and the error a call was made
// to fail with is what lastFileError() tells on that call's thread only.

#include "vellumoire/platform/env.h"

namespace testing_support {

enum FileCall : unsigned {
  CALL_OPEN = 1u << 0,
  CALL_READ = 1u << 1,
  CALL_WRITE = 1u << 2,
  CALL_SYNC = 1u << 3,
  CALL_CLOSE = 1u << 4,
  CALL_REMOVE = 1u << 5,
  CALL_RENAME = 1u << 6,
  CALL_SEEK = 1u << 7,
  CALL_ALL = 0xFFu,
};

// The exit status of a process that crashAtFileCall ended.
constexpr int CRASH_EXIT_STATUS = 77;

void resetFaults();
void failFileCallAt(long nth, int error, unsigned kinds = CALL_ALL);
void crashAtFileCall(long nth, unsigned kinds = CALL_ALL);
long fileCallCount();  // counted calls since resetFaults()
bool faultHit();       // the planned failure has happened
// The next module object of the window framework made reports `status` (a failing framework).
void failNextModule(int status);

class FaultEnv final : public platform::EnvWrapper {
 public:
  explicit FaultEnv(platform::Env& target) : EnvWrapper(target) {}

  platform::FileHandle fileOpen(const char* name, unsigned mode) override;
  long fileRead(platform::FileHandle f, void* buf, std::size_t n) override;
  long fileWrite(platform::FileHandle f, const void* buf, std::size_t n) override;
  int fileSync(platform::FileHandle f) override;
  int fileClose(platform::FileHandle f) override;
  long fileSeek(platform::FileHandle f, long offset) override;
  long fileSize(platform::FileHandle f) override;
  int fileRemove(const char* name) override;
  int fileRename(const char* from, const char* to) override;
  int dosRemove(const char* oemName) override;
  int dosRename(const char* oemFrom, const char* oemTo) override;
  bool fileExists(const char* name) override;
  bool sameFile(const char* a, const char* b) override;
  int syncDirectoryOf(const char* name) override;
  int lastFileError() override;
  std::string hostPath(const char* name) override;
  bool listDirectory(const std::string& hostDir, std::vector<platform::DirEntry>& out) override;
  bool readHostFile(const std::string& hostPath, std::string& out, std::size_t limit) override;
  bool replaceHostFile(const std::string& hostPath, const void* data, std::size_t size, unsigned mode) override;
  bool hostFileInfo(const std::string& hostPath, platform::HostFileInfo& out) override;
  bool makeHostFolders(const std::string& hostPath, unsigned mode) override;
  int removeStaleTemporaries(const std::string& hostFolder) override;
  int holdDirectory(const char* name) override;
  int moduleCreation(const char* name) override;

 private:
  // Counts one call of kind; ends the process when a crash is planned for it. The error the
  // call must fail with (without doing anything else), or 0 when it goes on.
  int enter(FileCall kind);
  // The last file call of this thread went on to the target, whose error now counts.
  static void forwarded();
};

}  // namespace testing_support
