// The profile reader from arbitrary bytes. The input is split into a section name, a key and
// the profile text; the text is scanned whole and in pieces of a size the input chooses (the
// answers must agree: a piece boundary may fall anywhere in a line), then read from a file
// through GetPrivateProfileString and GetPrivateProfileInt with a buffer size the input
// chooses. The value must fit its buffer, be terminated, and the count must be its length.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "outside/platform/profile.h"
#include "outside/platform/profile_scan.h"

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;

namespace {

struct Found {
  bool found = false;
  std::string value;
};

Found scan(std::string_view section, std::string_view key, std::string_view text,
           std::size_t capacity, std::size_t piece) {
  std::string out(capacity + 1, '\x7f');
  platform::detail::ProfileScanner scanner(section, key, out.data(), capacity);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t n = std::min(piece, text.size() - at);
    if (!scanner.feed(text.data() + at, n)) break;
    at += n;
  }
  Found result;
  result.found = scanner.finish();
  if (result.found) {
    if (scanner.length() > capacity || out[scanner.length()] != '\0') std::abort();
    result.value.assign(out.data(), scanner.length());
  }
  return result;
}

// The next field of the input, up to a newline.
std::string_view field(std::string_view& input) {
  std::size_t end = input.find('\n');
  std::string_view f = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return f;
}

const std::string& profileFile() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/profile-fuzz-" +
                    std::to_string(getpid()) + ".ini";
    return p;
  }();
  // Registered after the name was made, so the file goes before the name does.
  static const bool cleanup = std::atexit([] { std::remove(profileFile().c_str()); }) == 0;
  (void)cleanup;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int bufferSize = data[0];  // 0 to 255: a buffer of 0 must be left untouched
  const std::size_t piece = 1 + data[1] % 64;
  std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string section(field(input));
  std::string key(field(input));
  std::string_view text = input;

  const std::size_t capacity = bufferSize > 0 ? static_cast<std::size_t>(bufferSize - 1) : 0;
  Found whole = scan(section, key, text, capacity, text.size() + 1);
  Found pieces = scan(section, key, text, capacity, piece);
  if (whole.found != pieces.found || whole.value != pieces.value) std::abort();

  // Through the file, as the library reads its settings. Names with a NUL cannot be asked for.
  if (section.find('\0') != std::string::npos || key.find('\0') != std::string::npos) return 0;
  FILE* f = std::fopen(profileFile().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);

  char out[257];
  std::memset(out, '\x7f', sizeof out);
  int n = GetPrivateProfileString(section.c_str(), key.c_str(), "default  ", out, bufferSize,
                                  profileFile().c_str());
  if (bufferSize == 0) {
    if (n != 0 || out[0] != '\x7f') std::abort();
  } else {
    if (n < 0 || n > bufferSize - 1 || out[n] != '\0' || std::strlen(out) != std::size_t(n))
      std::abort();
    // A text that begins with a byte order mark is scanned without it.
    bool bom = text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF";
    if (!bom) {
      std::string expect = whole.found ? whole.value : std::string("default").substr(0, capacity);
      if (expect != std::string(out, std::size_t(n))) std::abort();
    }
  }
  (void)GetPrivateProfileInt(section.c_str(), key.c_str(), -7, profileFile().c_str());
  return 0;
}
