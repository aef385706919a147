// The cursor: which cursor is shown, as state that tests read. The system cursors have fixed
// handles; the library's modules hold no cursor resources, so LoadCursor with a module gives 0.

#include "outside/platform/cursor.h"

namespace {

constexpr HCURSOR ARROW = 1;
constexpr HCURSOR WAIT = 2;

HCURSOR gCurrent = ARROW;

}  // namespace

HCURSOR LoadCursor(HINSTANCE module, unsigned id) {
  if (module != 0) return 0;
  switch (id) {
    case IDC_ARROW:
      return ARROW;
    case IDC_WAIT:
      return WAIT;
    default:
      return 0;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR before = gCurrent;
  gCurrent = cursor;  // 0 hides the cursor
  return before;
}

namespace platform {

HCURSOR currentCursor() { return gCurrent; }

void resetCursor() { gCurrent = ARROW; }

}  // namespace platform
