// The date of the printed footers, in the order and with the separator that WIN.INI gives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "vellumoire/album.h"
#include "outside/platform/clock.h"
#include "tests/printer/pdf_test_util.h"
#include "print/format_date.h"
#include "tests/support/watch_env.h"

namespace {

TEST(FormatDate, FollowsTheIntlSettingsOfWinIni) {
  struct Case {
    const char* winIni;  // nullptr: no WIN.INI at all
    platform::Date date;
    const char* text;
  } cases[] = {
      {nullptr, {1992, 12, 21}, "12/21/92"},
      {"[windows]\nload=\n", {1992, 12, 21}, "12/21/92"},  // no [intl] section
      {"[intl]\niDate=0\n", {1992, 12, 21}, "12/21/92"},
      {"[intl]\niDate=1\n", {1992, 12, 21}, "21/12/92"},
      {"[intl]\niDate=2\n", {1992, 12, 21}, "1992/12/21"},
      {"[intl]\r\niDate=1\r\nsDate=.\r\n", {1993, 3, 5}, "5.3.93"},
      {"[INTL]\nIDATE=2\nSDATE=--\n", {1992, 12, 21}, "1992--12--21"},  // the longest: 12
      {"[intl]\nsDate=-\n", {2005, 1, 9}, "1-9-05"},                    // the year keeps its 0
      {"[intl]\nsDate=abc\n", {1992, 12, 21}, "12ab21ab92"},            // at most two characters
      // An order this program does not know gives month-day-year, never an unset text.
      {"[intl]\niDate=7\nsDate=.\n", {1992, 12, 21}, "12.21.92"},
      {"[intl]\niDate=-1\n", {1992, 12, 21}, "12/21/92"},
      {"[intl]\niDate=dmy\n", {1992, 12, 21}, "12/21/92"},
  };
  testing_support::Clock previous = testing_support::setClock(nullptr);
  const char* windir = std::getenv("ALBUM_WINDIR");
  std::string previousWindir = windir != nullptr ? windir : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.winIni != nullptr ? c.winIni : "(no WIN.INI)");
    pdftest::TempDir dir;
    setenv("ALBUM_WINDIR", dir.path().c_str(), 1);
    if (c.winIni != nullptr) pdftest::writeFile(dir.file("WIN.INI"), c.winIni);
    platform::Date date = c.date;
    testing_support::setClock([date] { return date; });
    char out[13];
    std::memset(out, 'x', sizeof out);
    formatDate(out);
    EXPECT_STREQ(out, c.text);
  }
  testing_support::setClock(previous);
  if (previousWindir.empty()) unsetenv("ALBUM_WINDIR");
  else setenv("ALBUM_WINDIR", previousWindir.c_str(), 1);
}

}  // namespace
