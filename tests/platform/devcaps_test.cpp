// Device capabilities.

#include <gtest/gtest.h>

#include <vector>

#include "outside/platform/devcaps.h"

using platform::GetDeviceCaps;
using platform::HDC;
using platform::HORZRES;
using platform::LOGPIXELSX;
using platform::LOGPIXELSY;
using platform::VERTRES;

namespace {

TEST(DeviceCaps, ARegisteredDeviceAnswersUntilItIsReleased) {
  // Four different values in the order LOGPIXELSX, LOGPIXELSY, HORZRES, VERTRES, so an answer from
  // the wrong field shows.
  HDC dc = platform::registerDevice({300, 600, 2480, 3508});
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, 12345), 0);
  // The handle stays the same while the values behind it change: LOGPIXELSY goes from 600 to 72.
  platform::updateDevice(dc, {72, 72, 595, 842});
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 72);
  platform::releaseDevice(dc);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);
  EXPECT_EQ(GetDeviceCaps(0, LOGPIXELSX), 0);
  HDC next = platform::registerDevice({1, 1, 1, 1});
  EXPECT_NE(next, dc);  // handles are not reused
  platform::releaseDevice(next);
}

TEST(DeviceCaps, AFullTableRefusesAnotherDevice) {
  std::vector<HDC> made;
  // The bound ends the loop even if no registration is refused; made then holds 1000 handles and
  // the size check fails.
  for (int i = 0; i < 1000; ++i) {
    HDC dc = platform::registerDevice({i, i, i, i});
    if (dc == 0) break;
    made.push_back(dc);
  }
  EXPECT_LT(made.size(), 1000u);
  // Device i was registered with i in each field, so made[7] must still answer 7 after the
  // refusal.
  for (std::size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(GetDeviceCaps(made[i], HORZRES), static_cast<int>(i));
  for (HDC dc : made) platform::releaseDevice(dc);
}

}  // namespace
