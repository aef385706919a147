// Replacing the target of a save, and the runtime's delete (see replace.h).

#include "albumfile/replace.h"

#include "vellumoire/album.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"

using platform::AnsiToOem;
using platform::AnsiUpper;
using platform::lstrcpy;

namespace {

// Names reaching this point are at most 79 characters (the save checked them).
void runtimeName(const char* ansi, char* oem) {
  lstrcpy(oem, ansi);
  AnsiUpper(oem);
  AnsiToOem(oem, oem);
}

}  // namespace

bool renameOverTarget(const char* target, const char* tmpName) {
  char oemTarget[ALBUM_PATH_SIZE];
  char oemTemp[ALBUM_PATH_SIZE];
  runtimeName(target, oemTarget);
  runtimeName(tmpName, oemTemp);
  // No delete first: the rename replaces the target atomically, so a failure leaves the old
  // album where it was.
  return platform::dosRename(oemTemp, oemTarget) == 0;
}

bool runtimeRemove(const char* name) {
  char oem[ALBUM_PATH_SIZE];
  runtimeName(name, oem);
  return platform::dosRemove(oem) == 0;
}
