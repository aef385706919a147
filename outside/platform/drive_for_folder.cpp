// A drive letter for a folder, so that a file there has a short library name; and what each
// letter stands for (outside/platform/drives.h).

#include <array>
#include <cstdlib>
#include <mutex>
#include <string>

#include "outside/platform/drives.h"
#include "vellumoire/platform/files.h"

namespace platform {

namespace {

// The letters driveForFolder mapped, by letter; "" for one it did not. The process's
// environment is never written: a variable set while other threads read theirs is unsafe.
struct DriveTable {
  std::mutex mutex;
  std::array<std::string, 26> folders;
};

DriveTable& table() {
  static DriveTable* drives = new DriveTable;  // kept to the process's end: looked up until then
  return *drives;
}

const char* variableFolder(char letter) {
  char variable[] = "ALBUM_DRIVE_X";
  variable[sizeof variable - 2] = letter;
  const char* dir = std::getenv(variable);
  return dir != nullptr && *dir != '\0' ? dir : nullptr;
}

std::string withoutTrailingSlashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

namespace detail {

bool driveFolder(char letter, std::string& dir) {
  if (letter < 'A' || letter > 'Z') return false;
  if (const char* set = variableFolder(letter)) {
    dir = set;
    return true;
  }
  DriveTable& drives = table();
  std::lock_guard<std::mutex> hold(drives.mutex);
  const std::string& mapped = drives.folders[static_cast<std::size_t>(letter - 'A')];
  if (mapped.empty()) return false;
  dir = mapped;
  return true;
}

}  // namespace detail

char driveForFolder(const std::string& hostFolder) {
  if (hostFolder.empty() || hostFolder[0] != '/') return 0;
  std::string wanted = withoutTrailingSlashes(hostFolder);
  DriveTable& drives = table();
  std::lock_guard<std::mutex> hold(drives.mutex);
  char free = 0;
  for (char letter = 'V'; letter >= 'A'; --letter) {
    std::string& mapped = drives.folders[static_cast<std::size_t>(letter - 'A')];
    const char* set = variableFolder(letter);
    if (set != nullptr) {
      if (withoutTrailingSlashes(set) == wanted) return letter;
    } else if (!mapped.empty()) {
      if (mapped == wanted) return letter;
    } else if (free == 0) {
      free = letter;
    }
  }
  if (free != 0) drives.folders[static_cast<std::size_t>(free - 'A')] = wanted;
  return free;
}

}  // namespace platform
