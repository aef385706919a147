#pragma once
// The wait cursor for the life of the object; the cursor shown before comes back on every
// way out.

#include "outside/platform/cursor.h"

class WaitCursor {
 public:
  WaitCursor() : previous_(platform::SetCursor(platform::LoadCursor(0, platform::IDC_WAIT))) {}
  ~WaitCursor() { platform::SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  platform::HCURSOR previous_;
};
