#pragma once
// Today's date, from the Env in force. The POSIX Env reads ALBUM_TODAY=YYYY-MM-DD when it is
// set and valid, else the host's local date.

#include <string>

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/env.h"

namespace platform {
OUTSIDE_API Date today();
}  // namespace platform

namespace platform {
// A time (seconds since 1970) in the host's local time as "YYYY-MM-DD HH:MM:SS"; "" when it
// cannot be converted.
OUTSIDE_API std::string localTimeText(long long seconds);
}  // namespace platform
