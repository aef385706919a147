/*
 * Keeps one process-wide record that the free functions read or change and the WatchEnv overrides
 * consult. Dates and message boxes reach the target only while no clock or sink is set; palette
 * and diagnostics calls always go on to it. No lock guards the record, so swapping a sink or clock
 * must not overlap calls from other threads.
 */
#include "tests/support/watch_env.h"

#include <utility>

#include "outside/platform/cursor.h"

using platform::HCURSOR;

namespace testing_support {
namespace {

struct Watched {
  HCURSOR cursor = platform::ARROW_CURSOR;
  MessageSink sink;
  Clock clock;
  int paletteOpens = 0, paletteCloses = 0, handOvers = 0;
};

Watched& watched() {
  // Never deleted, so calls made during static destruction still find it.
  static Watched* const w = new Watched;  // made at start-up, before any allocation is failed
  return *w;
}

[[maybe_unused]] const bool madeEarly = (watched(), true);

}  // namespace

HCURSOR shownCursor() { return watched().cursor; }

void resetCursor() { watched().cursor = platform::ARROW_CURSOR; }

// The old sink is moved out to the caller, who can pass it back to restore it.
MessageSink setMessageSink(MessageSink sink) {
  MessageSink before = std::move(watched().sink);
  watched().sink = std::move(sink);
  return before;
}

Clock setClock(Clock clock) {
  Clock before = std::move(watched().clock);
  watched().clock = std::move(clock);
  return before;
}

// Nothing resets these counts, so a test compares with an earlier reading: 3 before and 5 after
// means 2 calls.
int paletteOpens() { return watched().paletteOpens; }
int paletteCloses() { return watched().paletteCloses; }
int diagnosticsHandOvers() { return watched().handOvers; }

platform::Date WatchEnv::today() { return watched().clock ? watched().clock() : target().today(); }

int WatchEnv::messageBox(const char* text, const char* caption, unsigned style) {
  if (watched().sink) return watched().sink(text, caption, style);
  return target().messageBox(text, caption, style);
}

// The target is not told; after setCursor(0) the next call returns 0.
HCURSOR WatchEnv::setCursor(HCURSOR cursor) {
  HCURSOR before = watched().cursor;
  watched().cursor = cursor;  // 0 hides the cursor
  return before;
}

void WatchEnv::paletteOpen() {
  ++watched().paletteOpens;
  target().paletteOpen();
}

int WatchEnv::paletteClose() {
  ++watched().paletteCloses;
  return target().paletteClose();
}

void WatchEnv::diagnosticsHandOver(std::uint32_t storageHandle) {
  ++watched().handOvers;
  target().diagnosticsHandOver(storageHandle);
}

}  // namespace testing_support
