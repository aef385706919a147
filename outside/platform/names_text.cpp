// Text conversions for name resolution.
//
// TEMPORARY STAND-IN, ASCII ONLY: the code page conversions (codepage.cpp) and the folding
// and OEM conversion (strings.cpp) are being written at the same time. Until they are on main
// these private versions keep ASCII exactly, refuse other host names, and fold only ASCII.
// Replace the bodies by calls of platform::utf8FromAnsi, platform::ansiFromUtf8,
// ansiUpperChar, AnsiToOem and OemToAnsi as soon as those land.

#include "outside/platform/names_text.h"

namespace platform::detail {
namespace {

bool isAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string hostSpelling(const std::string& ansi) {
  // Latin-1 as a stand-in for Windows-1252 (differs only in 0x80-0x9F).
  std::string out;
  for (unsigned char c : ansi) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool ansiSpelling(const std::string& utf8, std::string& ansi) {
  if (!isAscii(utf8)) return false;
  ansi = utf8;
  return true;
}

std::string upperAnsi(const std::string& ansi) {
  std::string out = ansi;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string oemFromAnsi(const std::string& ansi) { return ansi; }

std::string ansiFromOem(const std::string& oem) { return oem; }

}  // namespace platform::detail
