#pragma once
// Today's date, from the Env in force. The POSIX Env reads ALBUM_TODAY=YYYY-MM-DD when it is
// set and valid, else the host's local date.

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/env.h"

namespace platform {
OUTSIDE_API Date today();
}  // namespace platform
