// The runtime's path splitter with the DOS limits: drive 2 characters, directory 65, file
// name 8, extension 4 including its dot. Each part is cut to its limit and terminated, so
// that buffers of 3, 66, 9 and 5 bytes are never overrun, whatever the length of the path.
// A NULL part buffer is skipped; a NULL path gives empty parts.

#include <cstring>

#include "vellumoire/platform/files.h"

namespace platform {
namespace {

constexpr std::size_t DRIVE_MAX = 2, DIR_MAX = 65, NAME_MAX_DOS = 8, EXT_MAX = 4;

void put(char* dest, const char* from, const char* to, std::size_t limit) {
  if (dest == nullptr) return;
  std::size_t n = static_cast<std::size_t>(to - from);
  if (n > limit) n = limit;
  std::memcpy(dest, from, n);
  dest[n] = '\0';
}

}  // namespace

void splitPath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (path == nullptr) path = "";
  const char* end = path + std::strlen(path);
  const char* p = path;
  if (p[0] != '\0' && p[1] == ':') {
    put(drive, p, p + 2, DRIVE_MAX);
    p += 2;
  } else {
    put(drive, p, p, DRIVE_MAX);
  }
  // The directory runs to the last separator, which it keeps.
  const char* name = p;
  for (const char* q = p; q < end; q++)
    if (*q == '\\' || *q == '/') name = q + 1;
  put(dir, p, name, DIR_MAX);
  // The extension starts at the last dot of the file name.
  const char* dot = end;
  for (const char* q = name; q < end; q++)
    if (*q == '.') dot = q;
  put(fname, name, dot, NAME_MAX_DOS);
  put(ext, dot, end, EXT_MAX);
}

}  // namespace platform
