#pragma once
// Today's date, from the Env in force. The POSIX Env reads ALBUM_TODAY=YYYY-MM-DD when it is
// set and valid, else the host's local date.

namespace platform {
struct Date {
  int year;   // four digits
  int month;  // 1..12
  int day;    // 1..31
};
Date today();
}  // namespace platform
