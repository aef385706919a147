/*
 * Wraps the platform's code page conversion and builds two path forms on it: displayPath for
 * reading, and libraryPath for storing, which leaves out untouched when it refuses.
 */
#include "web/text.h"

#include "vellumoire/platform/codepage.h"

namespace web {

std::string utf8(const std::string& ansiText) { return platform::utf8FromAnsi(ansiText); }

bool ansi(const std::string& utf8Text, std::string& out) {
  return platform::ansiFromUtf8(utf8Text, out);
}

std::string displayPath(const std::string& ansiPath) {
  std::string text = utf8(ansiPath);
  if (text.size() >= 2 && text[1] == ':') return text;
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

bool libraryPath(const std::string& hostPath, std::size_t max, std::string& out,
                 std::string& why) {
  std::string text;
  // Since '/' turns into '\' below, "a\b" and "a/b" would otherwise end up as the same album path.
  if (hostPath.find('\\') != std::string::npos) {
    why = "'" + hostPath + "' holds a backslash, which an album path cannot hold";
    return false;
  }
  if (!ansi(hostPath, text)) {
    why = "'" + hostPath + "' is not valid UTF-8";
    return false;
  }
  for (char& c : text)
    if (c == '/') c = '\\';
  // Counted after conversion: "é" is two bytes in UTF-8 but one here.
  if (text.size() > max) {
    why = "'" + hostPath + "' takes " + std::to_string(text.size()) +
          " bytes as the album stores it, more than " + std::to_string(max);
    return false;
  }
  out = text;
  return true;
}

}  // namespace web
