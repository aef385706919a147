#pragma once
// The cursor: LoadCursor gives the system cursors' handles; SetCursor shows one through the
// Env in force (the POSIX Env keeps which one is shown).

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/wintypes.h"

namespace platform {

// with module 0: the system cursor id
OUTSIDE_API HCURSOR LoadCursor(HINSTANCE module, unsigned id);
OUTSIDE_API HCURSOR SetCursor(HCURSOR cursor);                  // returns the cursor shown before

constexpr HCURSOR ARROW_CURSOR = 1;  // LoadCursor(0, IDC_ARROW), shown at the start
constexpr HCURSOR WAIT_CURSOR = 2;   // LoadCursor(0, IDC_WAIT)
}  // namespace platform
