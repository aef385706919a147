#pragma once
// A host folder or file looked at through one open of it. Where it really lies is told by the
// opened object itself, not by a walk of its path that a link put in meanwhile could steer
// elsewhere, and a folder's entries are read from that same open. The folder chooser of the
// browser notebook judges what it shows and admits by these answers.

#include <string>
#include <vector>

#include "vellumoire/platform/export.h"

namespace platform {

// What an open of a host path reached: its real path (absolute, every link and ".." resolved)
// and its kind.
struct HeldPlace {
  std::string realPath;
  bool isDirectory = false;
  bool isRegular = false;
};

// One entry of a held folder: its name as the folder holds it (host bytes, not always UTF-8)
// and what it leads to, links followed; realPath is empty when it leads nowhere.
struct HeldEntry {
  std::string name;
  HeldPlace place;
};

struct HeldFolder {
  std::string realPath;
  std::vector<HeldEntry> entries;  // sorted by name, without "." and ".."
};

// Calls of the Env in force (env_calls.h), as the other host file calls.
// False (with the file error set) when the host path cannot be opened.
OUTSIDE_API bool openedPlace(const std::string& hostPath, HeldPlace& out);
// False (with the file error set) when the host path cannot be opened as a folder or read.
OUTSIDE_API bool readHeldFolder(const std::string& hostDir, HeldFolder& out);

}  // namespace platform
