// Message boxes go to a replaceable sink. The default one prints "Caption: text" as one line
// of UTF-8 on standard error and answers IDOK; a NULL text or caption reads as empty.

#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/msgbox.h"

namespace {

platform::MessageSink gSink;  // empty = the default sink

int printOnStandardError(const char* text, const char* caption) {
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

}  // namespace

int MessageBox(HWND, const char* text, const char* caption, unsigned style) {
  if (gSink) return gSink(text, caption, style);
  return printOnStandardError(text, caption);
}

namespace platform {

MessageSink setMessageSink(MessageSink sink) {
  MessageSink before = std::move(gSink);
  gSink = std::move(sink);
  return before;
}

}  // namespace platform
