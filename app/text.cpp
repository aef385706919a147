#include "app/text.h"

#include <filesystem>
#include <system_error>

#include "vellumoire/platform/codepage.h"

namespace app {

std::string utf8(const std::string& ansiText) { return platform::utf8FromAnsi(ansiText); }

bool ansi(const std::string& utf8Text, std::string& out) {
  return platform::ansiFromUtf8(utf8Text, out);
}

bool ansi(const std::string& utf8Text, std::string& out, std::string& why) {
  if (ansi(utf8Text, out)) return true;
  why = "'" + utf8Text + "' holds a character that an album cannot store (Windows-1252 lacks it)";
  return false;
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
  if (!ansi(hostPath, text, why)) return false;
  for (char& c : text)
    if (c == '/') c = '\\';
  if (text.size() > max) {
    why = "'" + hostPath + "' is longer than " + std::to_string(max) + " characters";
    return false;
  }
  out = text;
  return true;
}

bool picturePath(const std::string& hostPath, std::string& out, std::string& why) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(hostPath, ec);
  if (ec) {
    why = hostPath + ": " + ec.message();
    return false;
  }
  std::string text;
  if (!ansi(absolute.lexically_normal().string(), text, why)) return false;
  for (char& c : text)
    if (c == '/') c = '\\';
  if (text.size() > 255) {
    why = hostPath + ": the picture's path is longer than 255 characters";
    return false;
  }
  out = text;
  return true;
}

}  // namespace app
