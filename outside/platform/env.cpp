// The Env in force, the free calls of files.h that go to it, and the wrapper that forwards
// to another Env.

#include "vellumoire/platform/env.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<Env*> inForce{nullptr};  // NULL: the default

}  // namespace

Env::~Env() = default;

Env& env() {
  Env* e = inForce.load(std::memory_order_acquire);
  return e != nullptr ? *e : defaultEnv();
}

Env* setEnv(Env* e) {
  Env* before = inForce.exchange(e, std::memory_order_acq_rel);
  return before != nullptr ? before : &defaultEnv();
}

FileHandle fileOpen(const char* name, unsigned mode) { return env().fileOpen(name, mode); }
long fileRead(FileHandle f, void* buf, std::size_t n) { return env().fileRead(f, buf, n); }
long fileWrite(FileHandle f, const void* buf, std::size_t n) { return env().fileWrite(f, buf, n); }
int fileSync(FileHandle f) { return env().fileSync(f); }
int fileClose(FileHandle f) { return env().fileClose(f); }
long fileSeek(FileHandle f, long offset) { return env().fileSeek(f, offset); }
long fileSize(FileHandle f) { return env().fileSize(f); }
int fileRemove(const char* name) { return env().fileRemove(name); }
int fileRename(const char* from, const char* to) { return env().fileRename(from, to); }
int dosRemove(const char* oemName) { return env().dosRemove(oemName); }
int dosRename(const char* oemFrom, const char* oemTo) { return env().dosRename(oemFrom, oemTo); }
bool fileExists(const char* name) { return env().fileExists(name); }
bool sameFile(const char* a, const char* b) { return env().sameFile(a, b); }
int syncDirectoryOf(const char* name) { return env().syncDirectoryOf(name); }
int lastFileError() { return env().lastFileError(); }
bool refusedForAnotherOpen(const char* name) { return env().refusedForAnotherOpen(name); }
std::string hostPath(const char* name) { return env().hostPath(name); }
bool listDirectory(const std::string& hostDir, std::vector<DirEntry>& out) { return env().listDirectory(hostDir, out); }
bool readHostFile(const std::string& hostPath, std::string& out, std::size_t limit) { return env().readHostFile(hostPath, out, limit); }
bool hostFileInfo(const std::string& hostPath, HostFileInfo& out) { return env().hostFileInfo(hostPath, out); }
bool makeHostFolders(const std::string& hostPath, unsigned mode) { return env().makeHostFolders(hostPath, mode); }
bool replaceHostFile(const std::string& hostPath, const void* data, std::size_t size, unsigned mode) {
  return env().replaceHostFile(hostPath, data, size, mode);
}
int removeStaleTemporaries(const std::string& hostFolder) { return env().removeStaleTemporaries(hostFolder); }

DirectoryHold::DirectoryHold(const char* name) : token_(env().holdDirectory(name)) {}

DirectoryHold::~DirectoryHold() {
  if (token_ >= 0) env().releaseDirectory(token_);
}

FileHandle EnvWrapper::fileOpen(const char* name, unsigned mode) { return target_->fileOpen(name, mode); }
long EnvWrapper::fileRead(FileHandle f, void* buf, std::size_t n) { return target_->fileRead(f, buf, n); }
long EnvWrapper::fileWrite(FileHandle f, const void* buf, std::size_t n) { return target_->fileWrite(f, buf, n); }
int EnvWrapper::fileSync(FileHandle f) { return target_->fileSync(f); }
int EnvWrapper::fileClose(FileHandle f) { return target_->fileClose(f); }
long EnvWrapper::fileSeek(FileHandle f, long offset) { return target_->fileSeek(f, offset); }
long EnvWrapper::fileSize(FileHandle f) { return target_->fileSize(f); }
int EnvWrapper::fileRemove(const char* name) { return target_->fileRemove(name); }
int EnvWrapper::fileRename(const char* from, const char* to) { return target_->fileRename(from, to); }
int EnvWrapper::dosRemove(const char* oemName) { return target_->dosRemove(oemName); }
int EnvWrapper::dosRename(const char* oemFrom, const char* oemTo) { return target_->dosRename(oemFrom, oemTo); }
bool EnvWrapper::fileExists(const char* name) { return target_->fileExists(name); }
bool EnvWrapper::sameFile(const char* a, const char* b) { return target_->sameFile(a, b); }
int EnvWrapper::syncDirectoryOf(const char* name) { return target_->syncDirectoryOf(name); }
int EnvWrapper::lastFileError() { return target_->lastFileError(); }
bool EnvWrapper::refusedForAnotherOpen(const char* name) { return target_->refusedForAnotherOpen(name); }
std::string EnvWrapper::hostPath(const char* name) { return target_->hostPath(name); }
bool EnvWrapper::listDirectory(const std::string& hostDir, std::vector<DirEntry>& out) { return target_->listDirectory(hostDir, out); }
bool EnvWrapper::readHostFile(const std::string& hostPath, std::string& out, std::size_t limit) { return target_->readHostFile(hostPath, out, limit); }
bool EnvWrapper::hostFileInfo(const std::string& hostPath, HostFileInfo& out) { return target_->hostFileInfo(hostPath, out); }
bool EnvWrapper::makeHostFolders(const std::string& hostPath, unsigned mode) { return target_->makeHostFolders(hostPath, mode); }
bool EnvWrapper::replaceHostFile(const std::string& hostPath, const void* data, std::size_t size, unsigned mode) {
  return target_->replaceHostFile(hostPath, data, size, mode);
}
int EnvWrapper::removeStaleTemporaries(const std::string& hostFolder) {
  return target_->removeStaleTemporaries(hostFolder);
}
int EnvWrapper::holdDirectory(const char* name) { return target_->holdDirectory(name); }
void EnvWrapper::releaseDirectory(int token) { target_->releaseDirectory(token); }
bool EnvWrapper::readProfileFile(const char* profileName, PieceSink& sink) { return target_->readProfileFile(profileName, sink); }
Date EnvWrapper::today() { return target_->today(); }
int EnvWrapper::messageBox(const char* text, const char* caption, unsigned style) { return target_->messageBox(text, caption, style); }
HCURSOR EnvWrapper::setCursor(HCURSOR cursor) { return target_->setCursor(cursor); }
int EnvWrapper::moduleCreation(const char* name) { return target_->moduleCreation(name); }
void EnvWrapper::paletteOpen() { target_->paletteOpen(); }
int EnvWrapper::paletteClose() { return target_->paletteClose(); }
void EnvWrapper::diagnosticsHandOver(std::uint32_t storageHandle) { target_->diagnosticsHandOver(storageHandle); }

}  // namespace platform
