/*
 * Turns text between UTF-8 and the album's code page through the platform functions, and adds the
 * rules for separators, length and error messages. Text going into an album is checked first,
 * converted next and measured last, because conversion can change its length. The functions that
 * can refuse a path hand it over only on success and otherwise fill in the reason. Text coming out
 * of an album is converted first and then has its separators changed.
 */
#include "app/text.h"

#include <filesystem>
#include <system_error>

#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/files.h"

namespace app {

std::string utf8(const std::string& ansiText) { return platform::utf8FromAnsi(ansiText); }

bool ansi(const std::string& utf8Text, std::string& out) {
  return platform::ansiFromUtf8(utf8Text, out);
}

bool ansi(const std::string& utf8Text, std::string& out, std::string& why) {
  if (ansi(utf8Text, out)) return true;
  why = "'" + utf8Text + "' is not valid UTF-8, which an album cannot store";
  return false;
}

std::string displayPath(const std::string& ansiPath) {
  return platform::displayName(ansiPath.c_str());
}

std::string messageText(const std::string& ansi) {
  std::string text = utf8(ansi);
  // Looks for a letter, a colon and a backslash anywhere in the text, since a message may name a
  // path in mid-sentence. Writing the bound as i + 2 keeps it from wrapping below zero for texts
  // shorter than three bytes.
  for (std::size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i + 1] == ':' && text[i + 2] == '\\' &&
        ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z')))
      return text;
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

std::string storedPath(const std::string& ansiPath) {
  std::string text = utf8(ansiPath);
  // Only the start counts here, unlike in messageText: "C:\A\B" stays as it is, while "A\B"
  // becomes "A/B".
  if (text.size() >= 2 && text[1] == ':') return text;
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

bool libraryPath(const std::string& hostPath, std::size_t max, std::string& out, std::string& why) {
  std::string text;
  // Must come before the separators change: afterwards a backslash inside a name would look like a
  // separator.
  if (hostPath.find('\\') != std::string::npos) {
    why = "'" + hostPath + "' holds a backslash, which an album path cannot hold";
    return false;
  }
  if (!ansi(hostPath, text, why)) return false;
  for (char& c : text)
    if (c == '/') c = '\\';
  if (text.size() > max) {
    why = "'" + hostPath + "' is longer than " + std::to_string(max) +
          " bytes as the album stores it (it takes " + std::to_string(text.size()) +
          "; a character beyond Windows-1252 takes several)";
    return false;
  }
  out = text;
  return true;
}

bool picturePath(const std::string& hostPath, std::string& out, std::string& why) {
  std::error_code ec;
  // The error code overload reports a failure through why instead of throwing.
  std::filesystem::path absolute = std::filesystem::absolute(hostPath, ec);
  if (ec) {
    why = hostPath + ": " + ec.message();
    return false;
  }
  // Normalizing works on the text alone, so "/a/b/../c" becomes "/a/c" without following links.
  std::string text, host = absolute.lexically_normal().string();
  if (host.find('\\') != std::string::npos) {
    why = hostPath + ": its name holds a backslash, which an album's picture path cannot hold";
    return false;
  }
  if (!ansi(host, text, why)) return false;
  for (char& c : text)
    if (c == '/') c = '\\';
  if (text.size() > 255) {
    why = hostPath + ": the picture's path is longer than 255 bytes as the album stores it (it "
                     "takes " + std::to_string(text.size()) +
          "; a character beyond Windows-1252 takes several)";
    return false;
  }
  out = text;
  return true;
}

// One file name of another encoding must not take a listing down.
std::string shownText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char c = s[i];
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
    // character.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = length > 0 && i + length <= n;
    for (std::size_t k = 1; ok && k < length; ++k) ok = (s[i + k] & 0xC0) == 0x80;
    if (ok && length > 1) {
      // Drops the length bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
      // 0x07 for four.
      unsigned long code = c & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (s[i + k] & 0x3F);
      // The smallest code each length may carry. The bytes C0 AF decode to 0x2F, below 0x80, so
      // this overlong form is refused.
      const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    }
    if (ok) {
      out.append(text, i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      // Skips one byte only, so that a good character after a broken lead survives: E2 41 becomes
      // U+FFFD and then "A".
      ++i;
    }
  }
  return out;
}

}  // namespace app
