// Today's date: ALBUM_TODAY, the host's date, and a replaced clock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "outside/platform/clock.h"
#include "tests/support/watch_env.h"

namespace {

// Sets ALBUM_TODAY or installs a clock, then compares platform::today() with the expected date
// field by field. Where the variable must be ignored, the expected date is the host's own, taken
// by hostToday().
bool sameDate(const platform::Date& a, const platform::Date& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

platform::Date hostToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so December 1992 arrives as 92 and 11.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

TEST(Clock, AlbumTodayFixesTheDateWhenItIsARealDate) {
  struct Case {
    const char* value;
    platform::Date want;  // year 0: the host's date
  } cases[] = {
      {"1992-12-21", {1992, 12, 21}}, {"2024-02-29", {2024, 2, 29}}, {"1993-03-05", {1993, 3, 5}},
      {"2023-02-29", {0, 0, 0}},      {"1992-13-01", {0, 0, 0}},     {"1992-00-10", {0, 0, 0}},
      {"1992-12-32", {0, 0, 0}},      {"92-12-21", {0, 0, 0}},       {"1992-12-21x", {0, 0, 0}},
      {"1992/12/21", {0, 0, 0}},      {"", {0, 0, 0}},               {"0999-01-01", {0, 0, 0}},
  };
  // The variable changes on each pass within one process, so today() must not keep an earlier
  // answer.
  for (const Case& c : cases) {
    ::setenv("ALBUM_TODAY", c.value, 1);
    platform::Date got = platform::today();
    platform::Date want = c.want.year != 0 ? c.want : hostToday();
    EXPECT_TRUE(sameDate(got, want)) << c.value << " gave " << got.year << "-" << got.month << "-"
                                     << got.day;
  }
  ::unsetenv("ALBUM_TODAY");
  EXPECT_TRUE(sameDate(platform::today(), hostToday()));
}

TEST(Clock, AReplacedClockGivesTheDateUntilTheDefaultIsBack) {
  ::setenv("ALBUM_TODAY", "1992-12-21", 1);
  // The installed date differs from ALBUM_TODAY, which shows that a replaced clock wins over the
  // variable. setClock returns the previous clock: empty here, and the lambda when nullptr
  // restores the default.
  testing_support::Clock before = testing_support::setClock([] { return platform::Date{1993, 3, 5}; });
  EXPECT_FALSE(before);
  EXPECT_TRUE(sameDate(platform::today(), {1993, 3, 5}));
  EXPECT_TRUE(testing_support::setClock(nullptr));
  EXPECT_TRUE(sameDate(platform::today(), {1992, 12, 21}));
}

}  // namespace
