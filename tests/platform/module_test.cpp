// Modules by name and their string tables.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "outside/platform/module.h"

using platform::GetModuleHandle;
using platform::HINSTANCE;
using platform::LoadString;

namespace {

// Registers string tables under module names and checks the look-ups by name, handle and string
// id. The fixture registers this table as TESTMOD before each of its tests and unregisters it
// afterwards. Registrations outlive a test's body, so every test has to give back the names it
// took. Id 9 has an empty text and id 6 is absent; LoadString returns 0 for both.
const platform::StringEntry kTable[] = {{5, "Found"}, {7, "Zenvoll Album v1.02   "}, {9, ""}};

class Module : public ::testing::Test {
 protected:
  void SetUp() override {
    handle = platform::registerModule("TESTMOD", kTable, 3);
    ASSERT_NE(handle, 0u);
  }
  void TearDown() override { platform::unregisterModule(handle); }
  // TearDown unregisters whatever this holds, so a test that registers the module anew must store
  // the new handle here.
  HINSTANCE handle = 0;
};

TEST_F(Module, IsFoundByNameWithoutRegardToCase) {
  EXPECT_EQ(GetModuleHandle("TESTMOD"), handle);
  EXPECT_EQ(GetModuleHandle("testMod"), handle);
  EXPECT_EQ(GetModuleHandle("TESTMO"), 0u);
  EXPECT_EQ(GetModuleHandle("TESTMODX"), 0u);
  EXPECT_EQ(GetModuleHandle(nullptr), 0u);
  EXPECT_EQ(platform::registerModule("testmod", kTable, 3), 0u);  // one module per name
}

TEST_F(Module, LoadStringCutsToTheBufferWithItsTerminator) {
  // The size counts the terminator: "Found" fits whole in 6, is cut to "Foun" with 5, and with 1
  // only the terminator is left.
  struct Case {
    unsigned id;
    int size;
    int n;
    const char* text;
  } cases[] = {
      {5, 256, 5, "Found"}, {5, 6, 5, "Found"}, {5, 5, 4, "Foun"}, {5, 1, 0, ""},
      {7, 23, 22, "Zenvoll Album v1.02   "}, {9, 10, 0, ""}, {6, 10, 0, ""},
  };
  for (const Case& c : cases) {
    char buf[32];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(LoadString(handle, c.id, buf, c.size), c.n) << c.id << "/" << c.size;
    EXPECT_STREQ(buf, c.text) << c.id << "/" << c.size;
    // For id 5 and size 5, the text fills 0 to 3, the terminator is at 4, and the fill must still
    // stand at 5.
    EXPECT_EQ(buf[c.n + 1], '#') << "nothing past the terminator";
  }
  char untouched[4] = "abc";
  // Size 0 has no room even for a terminator, so the buffer stays as it was.
  EXPECT_EQ(LoadString(handle, 5, untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(LoadString(handle, 5, nullptr, 10), 0);
  EXPECT_EQ(LoadString(0, 5, untouched, 4), 0);
}

TEST_F(Module, AnUnregisteredModuleIsGoneAndItsHandleFindsNothing) {
  platform::unregisterModule(handle);
  EXPECT_EQ(GetModuleHandle("TESTMOD"), 0u);
  char buf[8];
  EXPECT_EQ(LoadString(handle, 5, buf, 8), 0);
  HINSTANCE again = platform::registerModule("TESTMOD", kTable, 3);
  EXPECT_NE(again, handle);  // handles are not reused
  EXPECT_EQ(LoadString(handle, 5, buf, 8), 0);
  handle = again;
}

TEST(ModuleRegistry, RefusesBadNamesAndAFullTable) {
  EXPECT_EQ(platform::registerModule(nullptr, kTable, 3), 0u);
  EXPECT_EQ(platform::registerModule("", kTable, 3), 0u);
  EXPECT_EQ(platform::registerModule(std::string(200, 'M').c_str(), kTable, 3), 0u);
  EXPECT_EQ(platform::registerModule("NOTABLE", nullptr, 3), 0u);
  std::vector<HINSTANCE> made;
  // Each name is new, so a 0 here means a full table and not a name already taken. The 1000 only
  // bounds the loop.
  for (int i = 0; i < 1000; ++i) {
    std::string name = std::string("M").append(std::to_string(i));
    HINSTANCE h = platform::registerModule(name.c_str(), kTable, 3);
    if (h == 0) break;
    made.push_back(h);
  }
  EXPECT_LT(made.size(), 1000u);  // the table ends somewhere, and says so with 0
  for (HINSTANCE h : made) platform::unregisterModule(h);
  EXPECT_EQ(GetModuleHandle("M0"), 0u);
}

}  // namespace
