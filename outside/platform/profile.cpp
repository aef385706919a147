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

#include "outside/platform/env_posix.h"
#include "outside/platform/profile.h"
#include "outside/platform/profile_scan.h"

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;

namespace {

constexpr char WIN_INI[] = "WIN.INI";
constexpr std::size_t READ_PIECE = 16384;

// Feeds the file's pieces to the scanner; a byte order mark that an editor put before the
// text is no part of it.
class ScannerFeed final : public platform::PieceSink {
 public:
  explicit ScannerFeed(platform::detail::ProfileScanner& scanner) : scanner_(scanner) {}
  bool piece(const char* text, std::size_t length) override {
    if (first_ && length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3, length -= 3;
    first_ = false;
    return length == 0 || scanner_.feed(text, length);
  }

 private:
  platform::detail::ProfileScanner& scanner_;
  bool first_ = true;
};

// Looks the key up in the profile named file; true when it was found, its value then in out
// (at most capacity characters, terminated) and its length in length.
bool lookUp(const char* file, const char* section, const char* key, char* out,
            std::size_t capacity, std::size_t& length) {
  if (file == nullptr || file[0] == '\0') return false;
  platform::detail::ProfileScanner scanner(section, key, out, capacity);
  ScannerFeed feed(scanner);
  if (!platform::env().readProfileFile(file, feed) || !scanner.finish()) return false;
  length = scanner.length();
  return true;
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

int platform::GetPrivateProfileString(const char* section, const char* key, const char* def, char* out,
                            int size, const char* file) {
  if (out == nullptr || size <= 0) return 0;
  if (section != nullptr && key != nullptr) {
    std::size_t length = 0;
    if (lookUp(file, section, key, out, static_cast<std::size_t>(size - 1), length))
      return static_cast<int>(length);
  }
  return copyDefault(def, out, size);
}

int platform::GetProfileString(const char* section, const char* key, const char* def, char* out, int size) {
  return GetPrivateProfileString(section, key, def, out, size, WIN_INI);
}

int platform::GetPrivateProfileInt(const char* section, const char* key, int def, const char* file) {
  if (section == nullptr || key == nullptr) return def;
  // A number's text beyond 255 characters is not read.
  char value[256];
  std::size_t length = 0;
  if (!lookUp(file, section, key, value, sizeof value - 1, length)) return def;
  return leadingNumber(value);
}

int platform::GetProfileInt(const char* section, const char* key, int def) {
  return GetPrivateProfileInt(section, key, def, WIN_INI);
}

namespace platform::posix {

bool readProfileFile(const char* profileName, PieceSink& sink) {
  std::string hostPath;
  try {
    hostPath = profilePath(profileName);
  } catch (const std::bad_alloc&) {
    return false;  // without memory for the name, the file cannot be found
  }
  if (hostPath.empty()) return false;
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char piece[READ_PIECE];
  bool readable = true;
  for (;;) {
    ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      readable = false;  // a read error: the file counts as missing
      break;
    }
    if (n == 0 || !sink.piece(piece, static_cast<std::size_t>(n))) break;
  }
  ::close(fd);
  return readable;
}

}  // namespace platform::posix
