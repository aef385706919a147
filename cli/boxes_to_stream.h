#pragma once
// While it lives, what the library's message boxes say goes to a command's standard error as
// "Caption: text", in UTF-8.

#include <ostream>

#include "cli/session.h"
#include "outside/platform/msgbox.h"

namespace cli {

class BoxesToStream {
 public:
  explicit BoxesToStream(std::ostream& err) {
    previous_ = platform::setMessageSink([&err](const char* text, const char* caption, unsigned) {
      err << toUtf8(caption) << ": " << toUtf8(text) << "\n";
      return IDOK;
    });
  }
  ~BoxesToStream() { platform::setMessageSink(previous_); }
  BoxesToStream(const BoxesToStream&) = delete;
  BoxesToStream& operator=(const BoxesToStream&) = delete;

 private:
  platform::MessageSink previous_;
};

}  // namespace cli
