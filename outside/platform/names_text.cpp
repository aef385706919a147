// Text conversions for name resolution, on std::string (the code pages of codepage.cpp and
// the folding of casefold.cpp).

#include "outside/platform/names_text.h"

#include <vector>

#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/strings.h"

using platform::AnsiToOem;
using platform::OemToAnsi;
using platform::ansiUpperChar;

namespace platform::detail {
namespace {

// AnsiToOem and OemToAnsi work on terminated texts; a name never holds a NUL.
std::string mapped(const std::string& text, void (*convert)(const char*, char*)) {
  std::vector<char> out(text.size() + 1);
  convert(text.c_str(), out.data());
  return std::string(out.data());
}

}  // namespace

std::string hostSpelling(const std::string& ansi) { return utf8FromAnsi(ansi); }

std::string literalSpelling(const std::string& ansi) { return utf8FromAnsiLiteral(ansi); }

bool ansiSpelling(const std::string& utf8, std::string& ansi) { return ansiFromUtf8(utf8, ansi); }

std::string upperAnsi(const std::string& ansi) {
  std::string out = ansi;
  for (char& c : out) c = static_cast<char>(ansiUpperChar(static_cast<unsigned char>(c)));
  platform::foldReferences(out.data(), out.size(), true);
  return out;
}

std::string oemFromAnsi(const std::string& ansi) { return mapped(ansi, AnsiToOem); }

std::string ansiFromOem(const std::string& oem) { return mapped(oem, OemToAnsi); }

}  // namespace platform::detail
