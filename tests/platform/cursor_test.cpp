// The cursor state.

#include <gtest/gtest.h>

#include "outside/platform/cursor.h"

namespace {

TEST(Cursor, SetCursorShowsTheNewCursorAndGivesTheOneBefore) {
  platform::resetCursor();
  HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  HCURSOR wait = LoadCursor(0, IDC_WAIT);
  ASSERT_NE(arrow, 0u);
  ASSERT_NE(wait, 0u);
  ASSERT_NE(arrow, wait);
  EXPECT_EQ(platform::currentCursor(), arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(platform::currentCursor(), wait);
  EXPECT_EQ(SetCursor(arrow), wait);
  EXPECT_EQ(SetCursor(0), arrow);  // hidden
  EXPECT_EQ(platform::currentCursor(), 0u);
  platform::resetCursor();
  EXPECT_EQ(platform::currentCursor(), arrow);
}

TEST(Cursor, OnlyTheSystemCursorsExist) {
  EXPECT_EQ(LoadCursor(0, 0x7F99), 0u);
  EXPECT_EQ(LoadCursor(0x1000, IDC_WAIT), 0u);
}

}  // namespace
