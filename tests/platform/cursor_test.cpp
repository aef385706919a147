// The cursor: the system cursors' handles, and the POSIX Env's cursor state.

#include <gtest/gtest.h>

#include "outside/platform/cursor.h"
#include "vellumoire/platform/env.h"

using platform::HCURSOR;
using platform::IDC_ARROW;
using platform::IDC_WAIT;
using platform::LoadCursor;

namespace {

TEST(Cursor, SetCursorShowsTheNewCursorAndGivesTheOneBefore) {
  platform::Env& posix = platform::defaultEnv();
  HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  HCURSOR wait = LoadCursor(0, IDC_WAIT);
  ASSERT_NE(arrow, 0u);
  ASSERT_NE(wait, 0u);
  ASSERT_NE(arrow, wait);
  EXPECT_EQ(posix.setCursor(wait), arrow);  // the arrow is shown at the start
  EXPECT_EQ(posix.setCursor(arrow), wait);
  EXPECT_EQ(posix.setCursor(0), arrow);  // hidden
  EXPECT_EQ(posix.setCursor(arrow), 0u);
}

TEST(Cursor, OnlyTheSystemCursorsExist) {
  EXPECT_EQ(LoadCursor(0, 0x7F99), 0u);
  EXPECT_EQ(LoadCursor(0x1000, IDC_WAIT), 0u);
}

}  // namespace
