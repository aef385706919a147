// The POSIX Env: the host's files, clock, standard error and cursor state; the sibling
// libraries' stand-ins, which do nothing but release what is handed over to them.

#include "outside/platform/env_posix.h"

#include <new>

#include "outside/platform/memory.h"

using platform::GlobalFree;

namespace platform {
namespace {

class PosixEnv final : public Env {
 public:
  FileHandle fileOpen(const char* name, unsigned mode) override { return posix::fileOpen(name, mode); }
  long fileRead(FileHandle f, void* buf, std::size_t n) override { return posix::fileRead(f, buf, n); }
  long fileWrite(FileHandle f, const void* buf, std::size_t n) override {
    return posix::fileWrite(f, buf, n);
  }
  int fileSync(FileHandle f) override { return posix::fileSync(f); }
  int fileClose(FileHandle f) override { return posix::fileClose(f); }
  long fileSeek(FileHandle f, long offset) override { return posix::fileSeek(f, offset); }
  long fileSize(FileHandle f) override { return posix::fileSize(f); }
  int fileRemove(const char* name) override { return posix::fileRemove(name); }
  int fileRename(const char* from, const char* to) override { return posix::fileRename(from, to); }
  int dosRemove(const char* oemName) override { return posix::dosRemove(oemName); }
  int dosRename(const char* oemFrom, const char* oemTo) override {
    return posix::dosRename(oemFrom, oemTo);
  }
  bool fileExists(const char* name) override { return posix::fileExists(name); }
  bool sameFile(const char* a, const char* b) override { return posix::sameFile(a, b); }
  int syncDirectoryOf(const char* name) override { return posix::syncDirectoryOf(name); }
  int lastFileError() override { return posix::lastFileError(); }
  bool refusedForAnotherOpen(const char* name) override {
    return posix::refusedForAnotherOpen(name);
  }
  std::string hostPath(const char* name) override { return posix::hostPath(name); }
  bool listDirectory(const std::string& hostDir, std::vector<DirEntry>& out) override {
    return posix::listDirectory(hostDir, out);
  }
  bool readHostFile(const std::string& hostPath, std::string& out, std::size_t limit) override {
    return posix::readHostFile(hostPath, out, limit);
  }
  bool hostFileInfo(const std::string& hostPath, HostFileInfo& out) override {
    return posix::hostFileInfo(hostPath, out);
  }
  bool makeHostFolders(const std::string& hostPath, unsigned mode) override {
    return posix::makeHostFolders(hostPath, mode);
  }
  bool replaceHostFile(const std::string& hostPath, const void* data, std::size_t size, unsigned mode) override {
    return posix::replaceHostFile(hostPath, data, size, mode);
  }
  int removeStaleTemporaries(const std::string& hostFolder) override {
    return posix::removeStaleTemporaries(hostFolder);
  }
  int holdDirectory(const char* name) override { return posix::holdDirectory(name); }
  void releaseDirectory(int token) override { posix::releaseDirectory(token); }
  bool readProfileFile(const char* profileName, PieceSink& sink) override {
    return posix::readProfileFile(profileName, sink);
  }
  Date today() override { return posix::today(); }
  int messageBox(const char* text, const char* caption, unsigned style) override {
    return posix::messageBox(text, caption, style);
  }
  HCURSOR setCursor(HCURSOR cursor) override { return posix::setCursor(cursor); }
  int moduleCreation(const char*) override { return 0; }
  void paletteOpen() override {}
  int paletteClose() override { return 1; }
  void diagnosticsHandOver(std::uint32_t storageHandle) override {
    if (storageHandle != 0) GlobalFree(storageHandle);
  }
};

}  // namespace

Env& defaultEnv() {
  // Made in static storage, without allocating, and never destroyed: calls made while the
  // process ends (static destructors) still find it.
  alignas(PosixEnv) static unsigned char storage[sizeof(PosixEnv)];
  static PosixEnv* const posixEnv = new (storage) PosixEnv;
  return *posixEnv;
}

}  // namespace platform
