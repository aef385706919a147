#pragma once
// The watching Env of the test programs (tests/support/test_env.cpp puts it in force, over the
// fault Env): it keeps which cursor the library shows, sends message boxes to a sink of the
// test's, gives the date of a clock of the test's, and counts the sibling libraries' calls.
// Everything else goes on to the Env beneath.

#include <functional>

#include "vellumoire/platform/env.h"

namespace testing_support {

platform::HCURSOR shownCursor();  // the cursor the library shows now
void resetCursor();     // back to the arrow

// A sink for message boxes; an empty function lets them through to the Env beneath (the
// POSIX Env prints them on standard error). Returns the previous sink.
using MessageSink = std::function<int(const char* text, const char* caption, unsigned style)>;
MessageSink setMessageSink(MessageSink sink);

// A clock of the test's; an empty function restores the Env's clock. Returns the previous one.
using Clock = std::function<platform::Date()>;
Clock setClock(Clock clock);

// The sibling libraries' calls made so far.
int paletteOpens();
int paletteCloses();
int diagnosticsHandOvers();

class WatchEnv final : public platform::EnvWrapper {
 public:
  explicit WatchEnv(platform::Env& target) : EnvWrapper(target) {}

  platform::Date today() override;
  int messageBox(const char* text, const char* caption, unsigned style) override;
  platform::HCURSOR setCursor(platform::HCURSOR cursor) override;
  void paletteOpen() override;
  int paletteClose() override;
  void diagnosticsHandOver(std::uint32_t storageHandle) override;
};

}  // namespace testing_support
