#pragma once
// The wait cursor for the length of a long operation: shown when made, and the cursor that was
// shown before put back when it goes, on every way out.

#include "outside/platform/cursor.h"

class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursor(0, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};
