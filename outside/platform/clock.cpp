// Today's date. The POSIX Env reads ALBUM_TODAY=YYYY-MM-DD at each call, so that a run can
// fix the date; a value that is not a real date in that form (four digits, two, two, a
// calendar date of the years 1000-9999) is ignored and the host's local date is taken.

#include <cstdlib>
#include <ctime>

#include "outside/platform/env_posix.h"

namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

bool digits(const char* s, int n, int& value) {
  value = 0;
  for (int i = 0; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

bool parseDate(const char* s, platform::Date& d) {
  if (s == nullptr) return false;
  for (int i = 0; i < 10; ++i)
    if (s[i] == '\0') return false;
  if (s[10] != '\0' || s[4] != '-' || s[7] != '-') return false;
  if (!digits(s, 4, d.year) || !digits(s + 5, 2, d.month) || !digits(s + 8, 2, d.day)) return false;
  return d.year >= 1000 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= daysIn(d.year, d.month);
}

}  // namespace

namespace platform {

Date today() { return env().today(); }

namespace posix {

Date today() {
  platform::Date d{};
  if (parseDate(std::getenv("ALBUM_TODAY"), d)) return d;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
    return platform::Date{1970, 1, 1};  // no clock at all: the epoch
  return platform::Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace posix
}  // namespace platform

namespace platform {

std::string localTimeText(long long seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return "";
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) return "";
  return text;
}

}  // namespace platform
