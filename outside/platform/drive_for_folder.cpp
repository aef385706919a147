// A drive letter for a folder, so that a file there has a short library name.

#include <cstdlib>
#include <string>

#include "vellumoire/platform/files.h"

namespace platform {

char driveForFolder(const std::string& hostFolder) {
  if (hostFolder.empty() || hostFolder[0] != '/') return 0;
  char variable[] = "ALBUM_DRIVE_X";
  char free = 0;
  for (char letter = 'V'; letter >= 'A'; --letter) {
    variable[sizeof variable - 2] = letter;
    const char* mapped = std::getenv(variable);
    if (mapped != nullptr && *mapped != '\0') {
      std::string dir = mapped;
      while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      if (dir == hostFolder) return letter;
    } else if (free == 0) {
      free = letter;
    }
  }
  if (free == 0) return 0;
  variable[sizeof variable - 2] = free;
  if (::setenv(variable, hostFolder.c_str(), 1) != 0) return 0;
  return free;
}

}  // namespace platform
