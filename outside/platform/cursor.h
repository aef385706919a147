#pragma once
// The cursor: a current-cursor state that tests read.

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/wintypes.h"

OUTSIDE_API HCURSOR LoadCursor(HINSTANCE module, unsigned id);  // with module 0: the system cursor id
OUTSIDE_API HCURSOR SetCursor(HCURSOR cursor);                  // returns the cursor shown before

namespace platform {
HCURSOR currentCursor();
void resetCursor();  // back to the arrow
}  // namespace platform
