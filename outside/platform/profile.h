#pragma once
// Profile (INI) settings: WIN.INI and private profiles. A profile named without a directory
// is looked for in the Windows directory only (ALBUM_WINDIR, else $XDG_CONFIG_HOME/vellumoire,
// else ~/.config/vellumoire), never in the current directory.

#include <string>

#include "vellumoire/platform/export.h"

namespace platform {

// Copies the value (or the default, trailing blanks dropped) into out, cut to size - 1
// characters and terminated; returns the number of characters copied. size 0: out untouched.
OUTSIDE_API int GetPrivateProfileString(const char* section, const char* key, const char* def,
                                        char* out,
                                        int size, const char* file);
OUTSIDE_API int GetProfileString(const char* section, const char* key, const char* def, char* out,
                                 int size);
// A leading signed decimal number of the value, taken modulo 2^32 as a signed 32-bit value
// as the platform does ("4294967297" gives 1); 0 for a value that does not start with one;
// def when the file, section or key is missing.
OUTSIDE_API int GetProfileInt(const char* section, const char* key, int def);
OUTSIDE_API int GetPrivateProfileInt(const char* section, const char* key, int def,
                                     const char* file);

std::string windowsDirectory();  // host path, UTF-8, without a trailing slash
std::string profilePath(const char* file);  // where a profile name is looked for (host path)
}  // namespace platform
