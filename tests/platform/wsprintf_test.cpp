// wsprintf: the conversions the library formats with, and the 1024-byte bound.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "vellumoire/platform/strings.h"

using platform::WSPRINTF_MAX;
using platform::wsprintf;

namespace {

// Checks the text and the returned length of wsprintf. format() makes one call and pairs its
// result with the wanted text, and the table test compares the pairs. The limit test uses its own
// buffer, larger than the limit, to see where writing stops.
struct FormatCase {
  std::string got;
  int n;
  std::string want;
};

// The arguments are taken by value, so a string literal arrives as a const char*.
template <class... Args>
FormatCase format(std::string want, const char* fmt, Args... args) {
  char out[WSPRINTF_MAX];
  int n = wsprintf(out, fmt, args...);
  // The text is read up to the first terminator. In the "[%c]" case with 0, a zero byte written
  // into the output would leave "[" instead of the wanted "[]".
  return {out, n, std::move(want)};
}

TEST(Wsprintf, ConversionsWidthsAndFlags) {
  const FormatCase cases[] = {
      format("#800 - Picture C:\\A.BMP exists.", "#800 - Picture %s exists.", "C:\\A.BMP"),
      format("0|-42|   42|42   |-0042|7    ", "%d|%d|%5d|%-5d|%05d|%-05d", 0, -42, 42, 42, -42, 7),
      format("12 4000000000 beef BEEF 000000AB", "%i %u %x %X %08X", 12, 4000000000u, 0xBEEFu,
             0xBEEFu, 0xABu),
      format(std::to_string(LONG_MIN) + " " + std::to_string(ULONG_MAX) + " ff", "%ld %lu %lx",
             LONG_MIN, ULONG_MAX, 255ul),
      format(std::to_string(INT_MIN), "%d", INT_MIN),
      format("[x][  y][z  ]", "[%c][%3c][%-3c]", 'x', 'y', 'z'),
      format("[    ab][ab    ][abcd]", "[%6s][%-6s][%2s]", "ab", "ab", "abcd"),
      format("100% (null)", "100%% %s", static_cast<const char*>(nullptr)),
      format("%q %5.2f %", "%q %5.2f %"),  // no conversions: copied, no argument taken
      format("[]", "[%c]", 0),
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(c.n, static_cast<int>(c.want.size())) << c.want;
  }
}

TEST(Wsprintf, NeverWritesPastItsLimit) {
  std::string path(2000, 'p');
  char out[WSPRINTF_MAX + 16];
  std::memset(out, '#', sizeof out);
  // The limit includes the terminator, so the text is cut one character short of it; "head " stays
  // and " tail" is lost.
  EXPECT_EQ(wsprintf(out, "head %s tail", path.c_str()), WSPRINTF_MAX - 1);
  EXPECT_EQ(out[WSPRINTF_MAX - 1], '\0');
  EXPECT_EQ(std::string(out, 5), "head ");
  for (int i = WSPRINTF_MAX; i < WSPRINTF_MAX + 16; ++i) EXPECT_EQ(out[i], '#');

  // Without this refill, the terminator left by the call above would satisfy the next check by
  // itself.
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(wsprintf(out, "%5000d", 1), WSPRINTF_MAX - 1);  // a width past the limit
  EXPECT_EQ(out[WSPRINTF_MAX - 1], '\0');
  EXPECT_EQ(out[WSPRINTF_MAX], '#');

  std::memset(out, '#', sizeof out);
  // Here the padding follows the x, so the limit must also hold while filling on the right.
  EXPECT_EQ(wsprintf(out, "%-99999s|", "x"), WSPRINTF_MAX - 1);
  EXPECT_EQ(out[WSPRINTF_MAX], '#');

  EXPECT_EQ(wsprintf(out, nullptr), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(wsprintf(nullptr, "x"), 0);
}

}  // namespace
