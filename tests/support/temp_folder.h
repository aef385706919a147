#pragma once
// A folder of one test's own: made fresh, removed with all it holds when the object ends. Its
// names are short (album paths hold 79 characters). The loops that make thousands of folders
// ask for one in memory (/dev/shm where it can be written), where syncing costs nothing.

#include <string>

namespace testing_support {

class TempFolder {
 public:
  enum Where { ON_DISK, IN_MEMORY_WHEN_POSSIBLE };
  // Throws std::runtime_error when the folder cannot be made.
  explicit TempFolder(const char* stem = "album-", Where where = ON_DISK);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& host() const { return host_; }
  std::string host(const std::string& name) const { return host_ + "/" + name; }
  // The library's spelling of host(name): backslashes.
  std::string lib(const std::string& name) const;
  // The folder outlives the object; the caller removes it (removeFolder).
  std::string release();

  // The test's own access to the files (not through the library).
  void put(const std::string& name, const std::string& bytes) const;  // folders on the way made
  std::string contentOf(const std::string& name) const;               // "" when there is none
  bool holds(const std::string& name) const;

 private:
  std::string host_;
};

// Removes a folder with all it holds; no error when it is gone already.
void removeFolder(const std::string& host);

// An environment variable set for the life of the object; its value before comes back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_, before_;
  bool hadValue_;
};

}  // namespace testing_support
