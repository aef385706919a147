// Where profiles are: the Windows directory, and the host file that a profile name reaches.
//
// The Windows directory is ALBUM_WINDIR when it is set and not empty, else
// $XDG_CONFIG_HOME/vellumoire when that is an absolute path, else ~/.config/vellumoire (the
// home directory from HOME, else from the password database); without any of them there is
// none, and every profile reads as missing.
//
// A name without a directory (no '\', '/' or ':') is looked for in the Windows directory
// only: as written, else the first entry of that directory (in byte order of the host names)
// whose name equals it without regard to case, as the platform's names are. A name with a
// directory goes through the file system's name resolution (hostPath). A name holding one of
// the five bytes that Windows-1252 leaves undefined names no file.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/files.h"
#include "outside/platform/profile.h"
#include "vellumoire/platform/strings.h"
#include "outside/platform/user_files.h"

using platform::ansiUpperChar;

namespace {

const char* nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

bool hasDirectory(const char* name) {
  return std::strpbrk(name, "\\/:") != nullptr;
}

bool holdsUndefinedByte(const char* name) {
  return std::strpbrk(name, "\x81\x8D\x8F\x90\x9D") != nullptr;
}

bool sameNameIgnoringCase(const std::string& a, const char* b) {
  std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (ansiUpperChar(static_cast<unsigned char>(a[i])) != ansiUpperChar(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The entry of dir whose name equals the ANSI name without regard to case; empty when none.
std::string findIgnoringCase(const std::string& dir, const char* ansiName) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return "";
  std::string best;
  while (const dirent* e = readdir(d)) {
    std::string ansi;
    if (!platform::ansiFromUtf8(e->d_name, ansi)) continue;  // no such name in Windows-1252
    if (!sameNameIgnoringCase(ansi, ansiName)) continue;
    if (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0) best = e->d_name;
  }
  closedir(d);
  return best;
}

std::string withoutTrailingSlashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string joined(const std::string& dir, const std::string& name) {
  std::string base = withoutTrailingSlashes(dir);
  return base + (base == "/" ? "" : "/") + name;
}

}  // namespace

namespace platform {

std::string windowsDirectory() {
  if (const char* windir = nonEmptyEnv("ALBUM_WINDIR")) return withoutTrailingSlashes(windir);
  if (const char* xdg = nonEmptyEnv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
    return joined(xdg, "vellumoire");
  std::string home = platform::homeDirectory();
  if (home.empty()) return "";
  return joined(home, ".config/vellumoire");
}

std::string profilePath(const char* file) {
  if (file == nullptr || file[0] == '\0' || holdsUndefinedByte(file)) return "";
  if (hasDirectory(file)) return hostPath(file);
  std::string dir = windowsDirectory();
  if (dir.empty()) return "";
  std::string asWritten = joined(dir, utf8FromAnsi(file));
  struct stat st;
  if (::stat(asWritten.c_str(), &st) == 0) return asWritten;
  std::string entry = findIgnoringCase(dir, file);
  if (entry.empty()) return asWritten;
  return joined(dir, entry);
}

}  // namespace platform
