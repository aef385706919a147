/*
 * Makes a fresh directory with mkdtemp, lets a test write and read files in it by relative name,
 * and removes the tree when the object ends. An empty host_ means nothing is left to remove, which
 * is how release() hands the folder over. A second class sets one environment variable and later
 * restores it.
 */
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

TempFolder::TempFolder(const char* stem, Where where) {
  std::string base = where == IN_MEMORY_WHEN_POSSIBLE && access("/dev/shm", W_OK) == 0
                         ? "/dev/shm"
                         : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/" + stem + "XXXXXX";
  // mkdtemp replaces the six X's in place, so pattern is the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder: " + pattern);
  host_ = pattern;
}

TempFolder::~TempFolder() {
  if (!host_.empty()) removeFolder(host_);
}

std::string TempFolder::lib(const std::string& name) const {
  std::string path = host(name);
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string TempFolder::release() {
  std::string kept = host_;
  host_.clear();
  return kept;
}

void TempFolder::put(const std::string& name, const std::string& bytes) const {
  std::filesystem::path path(host(name));
  // An ofstream creates no folders, so "moved/Beach/a.JPG" needs moved/Beach first.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFolder::contentOf(const std::string& name) const {
  std::ifstream in(host(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::holds(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::exists(host(name), ec);
}

void removeFolder(const std::string& host) {
  // The error_code form does not throw for file system errors, as the destructor calls this.
  std::error_code ec;
  std::filesystem::remove_all(host, ec);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
  const char* before = std::getenv(name);
  // Unset and empty are kept apart: only a variable that was unset is unset again.
  hadValue_ = before != nullptr;
  if (hadValue_) before_ = before;
  setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (hadValue_)
    setenv(name_.c_str(), before_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace testing_support
