// The cursor: which cursor is shown, as state of the POSIX Env. The system cursors have fixed
// handles; the library's modules hold no cursor resources, so LoadCursor with a module gives 0.

#include "outside/platform/cursor.h"

#include "outside/platform/env_posix.h"

using platform::HCURSOR;
using platform::HINSTANCE;
using platform::IDC_ARROW;
using platform::IDC_WAIT;

namespace {

HCURSOR gCurrent = platform::ARROW_CURSOR;

}  // namespace

HCURSOR platform::LoadCursor(HINSTANCE module, unsigned id) {
  if (module != 0) return 0;
  switch (id) {
    case IDC_ARROW:
      return platform::ARROW_CURSOR;
    case IDC_WAIT:
      return platform::WAIT_CURSOR;
    default:
      return 0;
  }
}

HCURSOR platform::SetCursor(HCURSOR cursor) { return platform::env().setCursor(cursor); }

namespace platform::posix {

HCURSOR setCursor(HCURSOR cursor) {
  HCURSOR before = gCurrent;
  gCurrent = cursor;  // 0 hides the cursor
  return before;
}

}  // namespace platform::posix
