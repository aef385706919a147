// Today's date as the footers of printed pages show it: in the order and with the separator
// of the [intl] section of WIN.INI (iDate: 0 month-day-year, 1 day-month-year, 2 year-month-
// day; sDate: at most two characters, "/" when unset).

#include "vellumoire/album.h"
#include "frame/library.h"
#include "outside/platform/clock.h"
#include "outside/platform/profile.h"
#include "vellumoire/platform/strings.h"
#include "resources/texts.h"
#include "print/format_date.h"

using platform::GetProfileInt;
using platform::GetProfileString;
using platform::lstrcat;
using platform::lstrcpy;

namespace {

constexpr int SETTING_NAME_MAX = 40;

// A number 0..9999 in decimal, without leading zeros, or with `digits` digits when above 0.
void decimal(int value, int digits, char* out) {
  if (value < 0) value = 0;
  if (value > 9999) value = 9999;
  char reversed[5];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 4);
  while (n < digits) reversed[n++] = '0';
  for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  out[n] = '\0';
}

}  // namespace

void formatDate(char* out) {
  platform::Date today = platform::today();
  char month[5], day[5], year[5];
  decimal(today.month, 0, month);
  decimal(today.day, 0, day);
  // Always four digits, so that the two-digit form is the year's last two characters.
  decimal(today.year, 4, year);

  char section[SETTING_NAME_MAX + 1] = "";
  char key[SETTING_NAME_MAX + 1] = "";
  loadTextInto(section, TXT_INTL, SETTING_NAME_MAX);
  loadTextInto(key, TXT_IDATE, SETTING_NAME_MAX);
  int order = GetProfileInt(section, key, 0);
  loadTextInto(key, TXT_SDATE, SETTING_NAME_MAX);
  char separator[3] = {0, 0, 0};
  GetProfileString(section, key, "/", separator, 3);

  // An order this program does not know is taken as the default month-day-year, so that the
  // footer always gets a date.
  switch (order) {
    case 1:
      lstrcpy(out, day);
      lstrcat(out, separator);
      lstrcat(out, month);
      lstrcat(out, separator);
      lstrcat(out, year + 2);
      break;
    case 2:
      lstrcpy(out, year);
      lstrcat(out, separator);
      lstrcat(out, month);
      lstrcat(out, separator);
      lstrcat(out, day);
      break;
    default:
      lstrcpy(out, month);
      lstrcat(out, separator);
      lstrcat(out, day);
      lstrcat(out, separator);
      lstrcat(out, year + 2);
      break;
  }
}
