// Emptying the font caches of cairo and fontconfig when the program ends.

#include "outside/printer/font_caches.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int> liveUsers{0};
std::atomic<bool> registered{false};

void emptyCaches() {
  // Only safe while no cairo object is alive.
  if (liveUsers.load() != 0) return;
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace

void fontUserStarted() {
  ++liveUsers;
  bool expected = false;
  if (registered.compare_exchange_strong(expected, true)) std::atexit(emptyCaches);
}

void fontUserEnded() { --liveUsers; }
