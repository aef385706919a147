// Message boxes go to the Env in force. The POSIX Env prints "Caption: text" as one line
// of UTF-8 on standard error and answers IDOK; a NULL text or caption reads as empty.

#include <cstdio>
#include <new>
#include <string>

#include "outside/platform/env_posix.h"
#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/msgbox.h"

using platform::HWND;
using platform::IDOK;

int platform::MessageBox(HWND, const char* text, const char* caption, unsigned style) {
  return platform::env().messageBox(text, caption, style);
}

namespace platform::posix {

int messageBox(const char* text, const char* caption, unsigned) {
  try {
    std::string line = platform::utf8FromAnsi(caption != nullptr ? caption : "");
    line += ": ";
    line += platform::utf8FromAnsi(text != nullptr ? text : "");
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  } catch (const std::bad_alloc&) {
    // Without memory for the converted line, the ANSI bytes go out as they are.
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
  }
  std::fflush(stderr);
  return IDOK;
}

}  // namespace platform::posix
