// Profile settings: GetPrivateProfileString, GetProfileString, GetProfileInt and
// GetPrivateProfileInt over profile files read with the scanner of profile_scan.h.
//
// A file that cannot be found, opened or read to its end counts as missing: the default is
// given. A NULL section or key is not looked up: the default is given too. A NULL default
// reads as empty. The file is read fresh at every call, so a change made to it shows at once.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "outside/platform/profile.h"
#include "outside/platform/profile_scan.h"

namespace {

constexpr char WIN_INI[] = "WIN.INI";
constexpr std::size_t READ_PIECE = 16384;

// Looks the key up in the file at path; true when it was found, its value then in out (at
// most capacity characters, terminated) and its length in length.
bool lookUp(const std::string& path, const char* section, const char* key, char* out,
            std::size_t capacity, std::size_t& length) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  platform::detail::ProfileScanner scanner(section, key, out, capacity);
  char piece[READ_PIECE];
  bool firstPiece = true;
  bool readable = true;
  for (;;) {
    ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      readable = false;  // a read error: the file counts as missing
      break;
    }
    if (n == 0) break;
    const char* p = piece;
    std::size_t len = static_cast<std::size_t>(n);
    // A byte order mark that an editor put before the text is no part of it.
    if (firstPiece && len >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3, len -= 3;
    firstPiece = false;
    if (!scanner.feed(p, len)) break;
  }
  ::close(fd);
  if (!readable || !scanner.finish()) return false;
  length = scanner.length();
  return true;
}

std::string pathOf(const char* file) {
  try {
    return platform::profilePath(file);
  } catch (const std::bad_alloc&) {
    return "";  // without memory for the name, the file cannot be found
  }
}

int copyDefault(const char* def, char* out, int size) {
  if (def == nullptr) def = "";
  std::size_t n = std::strlen(def);
  while (n > 0 && (def[n - 1] == ' ' || def[n - 1] == '\t')) --n;
  if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
  std::memmove(out, def, n);
  out[n] = '\0';
  return static_cast<int>(n);
}

// A leading signed decimal number; 0 when the text does not begin with one. As on the
// platform, the number is taken modulo 2^32 and read as a signed 32-bit value, so
// "4294967297" gives 1 and "-4294967297" gives -1.
int leadingNumber(const char* s) {
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  std::uint32_t value = 0;  // unsigned arithmetic wraps, as the platform's does
  for (; *s >= '0' && *s <= '9'; ++s) value = value * 10u + static_cast<std::uint32_t>(*s - '0');
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* out,
                            int size, const char* file) {
  if (out == nullptr || size <= 0) return 0;
  if (section != nullptr && key != nullptr) {
    std::string path = pathOf(file);
    std::size_t length = 0;
    if (!path.empty() &&
        lookUp(path, section, key, out, static_cast<std::size_t>(size - 1), length))
      return static_cast<int>(length);
  }
  return copyDefault(def, out, size);
}

int GetProfileString(const char* section, const char* key, const char* def, char* out, int size) {
  return GetPrivateProfileString(section, key, def, out, size, WIN_INI);
}

int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file) {
  if (section == nullptr || key == nullptr) return def;
  std::string path = pathOf(file);
  // A number's text beyond 255 characters is not read.
  char value[256];
  std::size_t length = 0;
  if (path.empty() || !lookUp(path, section, key, value, sizeof value - 1, length)) return def;
  return leadingNumber(value);
}

int GetProfileInt(const char* section, const char* key, int def) {
  return GetPrivateProfileInt(section, key, def, WIN_INI);
}
