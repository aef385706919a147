#pragma once
// The one seam between the library and its host: every call on the disk, the clock, the
// message box, the cursor, the module objects, the profiles' files and the sibling libraries'
// hand-overs goes through the Env that is in force. The POSIX Env (env_posix.cpp) is the
// default; a program or a test sets another once, before the library's first call, with
// setEnv. The exported API takes no Env: it finds the one in force through env().
//
// An Env that wraps another (EnvWrapper) forwards every call to it and overrides a few: the
// program's Env that writes message boxes into its error stream, the tests' Envs that fail
// a chosen file call or keep the files in memory.
//
// The file calls keep the contract of files.h, which names each of them; each call sets the
// error that lastFileError() reports.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"

namespace platform {

struct Date {
  int year;   // four digits
  int month;  // 1..12
  int day;    // 1..31
};

// Takes a profile file's text piece by piece (the pieces in order, none empty); false from
// piece stops the reading early.
class OUTSIDE_API PieceSink {
 public:
  virtual bool piece(const char* text, std::size_t length) = 0;

 protected:
  ~PieceSink() = default;
};

class OUTSIDE_API Env {
 public:
  Env() = default;
  virtual ~Env();
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  // Files (files.h).
  virtual FileHandle fileOpen(const char* name, unsigned mode) = 0;
  virtual long fileRead(FileHandle f, void* buf, std::size_t n) = 0;
  virtual long fileWrite(FileHandle f, const void* buf, std::size_t n) = 0;
  virtual int fileSync(FileHandle f) = 0;
  virtual int fileClose(FileHandle f) = 0;
  virtual long fileSeek(FileHandle f, long offset) = 0;
  virtual long fileSize(FileHandle f) = 0;
  virtual int fileRemove(const char* name) = 0;
  virtual int fileRename(const char* from, const char* to) = 0;
  virtual int dosRemove(const char* oemName) = 0;
  virtual int dosRename(const char* oemFrom, const char* oemTo) = 0;
  virtual bool fileExists(const char* name) = 0;
  virtual bool sameFile(const char* a, const char* b) = 0;
  virtual int syncDirectoryOf(const char* name) = 0;
  virtual int lastFileError() = 0;
  virtual bool refusedForAnotherOpen(const char* name) = 0;
  virtual std::string hostPath(const char* name) = 0;
  virtual bool listDirectory(const std::string& hostDir, std::vector<DirEntry>& out) = 0;
  virtual bool readHostFile(const std::string& hostPath, std::string& out, std::size_t limit) = 0;
  virtual bool hostFileInfo(const std::string& hostPath, HostFileInfo& out) = 0;
  virtual bool makeHostFolders(const std::string& hostPath, unsigned mode) = 0;
  virtual bool replaceHostFile(const std::string& hostPath, const void* data, std::size_t size,
                               unsigned mode) = 0;
  virtual int removeStaleTemporaries(const std::string& hostFolder) = 0;

  // The directory hold of a save (DirectoryHold in files.h): a token for releaseDirectory,
  // or -1 when nothing is held.
  virtual int holdDirectory(const char* name) = 0;
  virtual void releaseDirectory(int token) = 0;

  // The profile named profileName (as GetPrivateProfileString takes it: a name alone is
  // looked for in the Windows directory, see profile.h), read piece by piece into sink. False
  // when the file cannot be found, opened or read to its end (it then counts as missing),
  // true when it was read or the sink stopped.
  virtual bool readProfileFile(const char* profileName, PieceSink& sink) = 0;

  // Today's date.
  virtual Date today() = 0;

  // A message box: shows text under caption and gives the button chosen.
  virtual int messageBox(const char* text, const char* caption, unsigned style) = 0;

  // Shows cursor (0 hides it) and gives the cursor shown before.
  virtual HCURSOR setCursor(HCURSOR cursor) = 0;

  // A module object of the window framework is being made under name: 0 when it may be,
  // else the failure status the object reports.
  virtual int moduleCreation(const char* name) = 0;

  // The sibling libraries' calls around a batch operation: the palette's opening and
  // closing (the close's result is what the batch merge returns), and the diagnostics
  // library's hand-over of a storage handle, which it releases.
  virtual void paletteOpen() = 0;
  virtual int paletteClose() = 0;
  virtual void diagnosticsHandOver(std::uint32_t storageHandle) = 0;
};

// Forwards every call to its target; a subclass overrides what it changes.
class OUTSIDE_API EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(&target) {}
  Env& target() const { return *target_; }

  FileHandle fileOpen(const char* name, unsigned mode) override;
  long fileRead(FileHandle f, void* buf, std::size_t n) override;
  long fileWrite(FileHandle f, const void* buf, std::size_t n) override;
  int fileSync(FileHandle f) override;
  int fileClose(FileHandle f) override;
  long fileSeek(FileHandle f, long offset) override;
  long fileSize(FileHandle f) override;
  int fileRemove(const char* name) override;
  int fileRename(const char* from, const char* to) override;
  int dosRemove(const char* oemName) override;
  int dosRename(const char* oemFrom, const char* oemTo) override;
  bool fileExists(const char* name) override;
  bool sameFile(const char* a, const char* b) override;
  int syncDirectoryOf(const char* name) override;
  int lastFileError() override;
  bool refusedForAnotherOpen(const char* name) override;
  std::string hostPath(const char* name) override;
  bool listDirectory(const std::string& hostDir, std::vector<DirEntry>& out) override;
  bool readHostFile(const std::string& hostPath, std::string& out, std::size_t limit) override;
  bool hostFileInfo(const std::string& hostPath, HostFileInfo& out) override;
  bool makeHostFolders(const std::string& hostPath, unsigned mode) override;
  bool replaceHostFile(const std::string& hostPath, const void* data, std::size_t size, unsigned mode) override;
  int removeStaleTemporaries(const std::string& hostFolder) override;
  int holdDirectory(const char* name) override;
  void releaseDirectory(int token) override;
  bool readProfileFile(const char* profileName, PieceSink& sink) override;
  Date today() override;
  int messageBox(const char* text, const char* caption, unsigned style) override;
  HCURSOR setCursor(HCURSOR cursor) override;
  int moduleCreation(const char* name) override;
  void paletteOpen() override;
  int paletteClose() override;
  void diagnosticsHandOver(std::uint32_t storageHandle) override;

 private:
  Env* target_;
};

// The Env in force.
OUTSIDE_API Env& env();
// The POSIX Env, the default (it lives as long as the process).
OUTSIDE_API Env& defaultEnv();
// Puts env in force (NULL: the default) and gives the one in force before. Set it before the
// library's first call, and keep it alive while it is in force; it is not meant to change
// while files are open.
OUTSIDE_API Env* setEnv(Env* env);

}  // namespace platform
