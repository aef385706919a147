// The alternate picture path test (see alt_path.h).

#include "albumfile/alt_path.h"

#include "frame/library.h"
#include "outside/platform/profile.h"
#include "vellumoire/platform/strings.h"
#include "resources/texts.h"

using platform::AnsiUpper;
using platform::GetPrivateProfileString;
using platform::lstrlen;

// Reads the setting from the profile afresh on each call, then compares only leading characters
// with name.
bool onAlternatePicturePath(const char* name) {
  char file[80] = {};
  char section[40] = {};
  char key[40] = {};
  // The limit leaves out the terminator, hence one less than the buffer.
  loadTextInto(file, TXT_PROFILE_FILE, static_cast<int>(sizeof file) - 1);
  loadTextInto(section, TXT_PROFILE_SECTION, static_cast<int>(sizeof section) - 1);
  loadTextInto(key, TXT_PROFILE_KEY, static_cast<int>(sizeof key) - 1);
  char altPath[80] = {};
  GetPrivateProfileString(section, key, "", altPath, static_cast<int>(sizeof altPath), file);
  AnsiUpper(altPath);
  // An empty name also stops here, so name[1] is read only when name[0] is a character.
  if (name == nullptr || altPath[0] == '\0' || name[0] != altPath[0]) return false;
  if (altPath[1] == ':' && name[1] == ':') return true;
  // A setting of "D" matches "D:\X" and also a relative "DOG".
  return lstrlen(altPath) == 1;
}
