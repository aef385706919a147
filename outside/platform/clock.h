#pragma once
// Today's date from a replaceable clock. The default clock reads ALBUM_TODAY=YYYY-MM-DD when
// it is set and valid, else the host's local date.

#include <functional>

#include "vellumoire/platform/export.h"

namespace platform {
struct Date {
  int year;   // four digits
  int month;  // 1..12
  int day;    // 1..31
};
OUTSIDE_API Date today();
using Clock = std::function<Date()>;
Clock setClock(Clock clock);  // an empty function restores the default; returns the previous
}  // namespace platform
