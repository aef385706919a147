// The window framework stand-in: module objects and their windows.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "outside/framework/module.h"
#include "tests/support/fault_env.h"

using platform::HWND;

namespace {

TEST(FrameworkModule, StatusTellsWhetherTheObjectIsUsable) {
  TModule good("ALBUM_VX", 0x1000, nullptr);
  EXPECT_EQ(good.status, 0);
  EXPECT_STREQ(good.name(), "ALBUM_VX");
  EXPECT_EQ(good.instance(), 0x1000u);

  // An empty name and a null one both still construct an object; the failure shows only in its
  // status.
  TModule unnamed("", 0x1000, nullptr);
  EXPECT_NE(unnamed.status, 0);
  TModule null(nullptr, 0x1000, nullptr);
  EXPECT_NE(null.status, 0);

  testing_support::failNextModule(7);
  TModule refused("ALBUM_VX", 0x1000, nullptr);
  EXPECT_EQ(refused.status, 7);
  TModule after("ALBUM_VX", 0x1000, nullptr);  // the failure was for one object only
  EXPECT_EQ(after.status, 0);

  // A name that is too long is no error: 100 characters are cut to the first 31 and the status
  // stays 0.
  std::string longName(100, 'N');
  TModule cut(longName.c_str(), 1, "");
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(std::string(cut.name()), longName.substr(0, 31));
}

TEST(FrameworkModule, MakeWindowGivesEachWindowAFreshNonzeroHandle) {
  TModule module("ALBUM_VX", 0x1000, nullptr);
  std::set<HWND> handles;
  for (int i = 0; i < 3; ++i) {
    // Each window is destroyed at the end of its round, so three distinct handles also show that a
    // destroyed window's handle isn't handed out again.
    TWindow window(nullptr, "Merging albums", &module);
    EXPECT_EQ(window.HWindow, 0u);
    EXPECT_EQ(window.module, &module);
    EXPECT_EQ(module.MakeWindow(&window), &window);
    EXPECT_NE(window.HWindow, 0u);
    handles.insert(window.HWindow);
  }
  EXPECT_EQ(handles.size(), 3u);
  EXPECT_EQ(module.MakeWindow(nullptr), nullptr);

  // A module with a nonzero status makes no window: the call returns null and the window's handle
  // stays 0.
  TModule broken("", 1, nullptr);
  TWindow orphan(nullptr, "x", &broken);
  EXPECT_EQ(broken.MakeWindow(&orphan), nullptr);
  EXPECT_EQ(orphan.HWindow, 0u);
}

}  // namespace
