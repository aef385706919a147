#pragma once
// The cursor: LoadCursor gives the system cursors' handles; SetCursor shows one through the
// Env in force (the POSIX Env keeps which one is shown).

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/wintypes.h"

namespace platform {

// with module 0: the system cursor id
OUTSIDE_API platform::HCURSOR LoadCursor(platform::HINSTANCE module, unsigned id);
OUTSIDE_API platform::HCURSOR SetCursor(platform::HCURSOR cursor);                  // returns the cursor shown before

constexpr platform::HCURSOR ARROW_CURSOR = 1;  // LoadCursor(0, IDC_ARROW), shown at the start
constexpr platform::HCURSOR WAIT_CURSOR = 2;   // LoadCursor(0, IDC_WAIT)
}  // namespace platform
