#pragma once
// The in-memory Env: files that live in the process's memory, for a test or a fuzz target
// that runs the album without the disk. Every other call (clock, message box, cursor, modules,
// the sibling libraries) goes on to the Env beneath.
//
// Names: '\' and '/' both separate and a run of them is one; names are equal without regard
// to case (the library's AnsiUpper), and an ANSI name reaches the file that its OEM form (as
// the library hands it to the DOS delete and rename) reaches, so two names that only the OEM
// conversion tells apart are one file here. There are no directories: a name is its text,
// and the directory sync does nothing. hostPath gives the name with '/' separators in UTF-8,
// which the host file calls (listDirectory, readHostFile, hostFileInfo, makeHostFolders,
// replaceHostFile, removeStaleTemporaries, openedPlace, readHeldFolder) take back; a held
// place's real path is the name as given (there are no links). A folder is there when a file's name lies below it or
// makeHostFolders made it; a file's modification time is a count of the Env's changes (every
// put, write, emptying and replacement is one later than the last), so that no change goes
// unseen, and its inode is its own for as long as it lives. A profile is the file of its name
// as the library gives it ("ZENVOLL.INI": the Windows directory is the names without a
// directory). No file call reaches the disk.
//
// One thread at a time: the test that puts it in force calls it from one thread.
//
// Sharing as on the disk: an open that denies writing is refused (EBUSY) while another open
// writes the file, an open with write access while another denies writing; an open file
// cannot be removed, renamed, or replaced by a rename (EBUSY). A refused open changes nothing.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "vellumoire/platform/env.h"

namespace testing_support {

class MemoryEnv final : public platform::EnvWrapper {
 public:
  explicit MemoryEnv(platform::Env& beneath);
  ~MemoryEnv() override;

  // The test's own access, by library (ANSI) name; not file calls.
  void put(const std::string& name, const std::string& bytes);
  bool get(const std::string& name, std::string& bytes) const;  // false when there is none
  void clear();            // every file gone (open handles keep their files until closed)
  int openHandles() const;  // handles opened and not yet closed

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
  bool refusedForAnotherOpen(const char* name) override;
  std::string hostPath(const char* name) override;
  bool listDirectory(const std::string& hostDir, std::vector<platform::DirEntry>& out) override;
  bool readHostFile(const std::string& hostPath, std::string& out, std::size_t limit) override;
  bool hostFileInfo(const std::string& hostPath, platform::HostFileInfo& out) override;
  bool makeHostFolders(const std::string& hostPath, unsigned mode) override;
  bool replaceHostFile(const std::string& hostPath, const void* data, std::size_t size,
                       unsigned mode) override;
  int removeStaleTemporaries(const std::string& hostFolder) override;
  bool openedPlace(const std::string& hostPath, platform::HeldPlace& out) override;
  bool readHeldFolder(const std::string& hostDir, platform::HeldFolder& out) override;
  int holdDirectory(const char* name) override;
  void releaseDirectory(int token) override;
  bool readProfileFile(const char* profileName, platform::PieceSink& sink) override;

 private:
  struct File {
    std::string bytes;
    long long modified = 0;
    unsigned long long inode = 0;
  };
  struct Open {
    std::shared_ptr<File> file;  // NULL: a free slot
    std::size_t at = 0;
    bool reads = false, writes = false, deniesWrite = false;
  };

  Open* handle(platform::FileHandle f);  // NULL (EBADF set) for a handle that is not open
  bool heldByAnOpen(const std::shared_ptr<File>& file) const;
  int removeKey(const std::string& key);
  int renameKeys(const std::string& from, const std::string& to);
  int done(int error);
  std::shared_ptr<File> made();           // a new empty file, changed now
  void changed(File& file);               // its modification time is now
  bool isFolder(const std::string& key) const;

  std::unordered_map<std::string, std::shared_ptr<File>> files_;  // by key (see keyOf)
  std::set<std::string> folders_;  // keys of the folders makeHostFolders made
  std::vector<Open> opens_;
  std::string refused_;  // the key of the last file refused for another open
  int error_ = 0;
  long long clock_ = 0;               // changes so far
  unsigned long long lastInode_ = 0;
};

// The in-memory Env in force for the life of the object.
class InMemory {
 public:
  InMemory() : files(platform::env()), before_(platform::setEnv(&files)) {}
  ~InMemory() { platform::setEnv(before_); }
  InMemory(const InMemory&) = delete;
  InMemory& operator=(const InMemory&) = delete;
  MemoryEnv files;

 private:
  platform::Env* before_;
};

}  // namespace testing_support
