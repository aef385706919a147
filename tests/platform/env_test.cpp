// The Env in force: every platform call goes to it, a wrapper passes on what it does not
// change, and the one in force before comes back.

#include <gtest/gtest.h>

#include <string>

#include "outside/framework/module.h"
#include "outside/platform/clock.h"
#include "outside/platform/cursor.h"
#include "vellumoire/platform/env.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/msgbox.h"
#include "outside/platform/profile.h"

using platform::GetPrivateProfileString;
using platform::HCURSOR;
using platform::MB_OK;
using platform::MessageBox;
using platform::SetCursor;

namespace {

// Answers every call it overrides in its own way and notes the file calls it passes on.
class Marked final : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::string seen;

  platform::Date today() override { return {1993, 3, 5}; }
  int messageBox(const char* text, const char*, unsigned) override {
    seen += std::string("box:") + text + ";";
    return 42;
  }
  HCURSOR setCursor(HCURSOR cursor) override { return cursor + 100; }
  int moduleCreation(const char*) override { return 9; }
  bool fileExists(const char* name) override {
    seen += std::string("exists:") + name + ";";
    return EnvWrapper::fileExists(name);
  }
  bool readProfileFile(const char*, platform::PieceSink& sink) override {
    const char text[] = "[S]\nK=from the Env\n";
    return sink.piece(text, sizeof text - 1), true;
  }
};

TEST(Env, EveryPlatformCallGoesToTheEnvInForceUntilTheOneBeforeIsBack) {
  platform::Env& before = platform::env();
  Marked marked(before);
  EXPECT_EQ(platform::setEnv(&marked), &before);
  EXPECT_EQ(&platform::env(), &marked);

  EXPECT_EQ(platform::today().year, 1993);
  EXPECT_EQ(MessageBox(0, "hello", "Caption", MB_OK), 42);
  EXPECT_EQ(SetCursor(2), 102u);
  TModule module("ALBUM", 1, "");
  EXPECT_EQ(module.status, 9);
  EXPECT_FALSE(platform::fileExists("\\no\\such\\place.alb"));
  char value[32];
  EXPECT_EQ(GetPrivateProfileString("S", "K", "default", value, sizeof value, "A.INI"), 12);
  EXPECT_STREQ(value, "from the Env");
  EXPECT_EQ(marked.seen, "box:hello;exists:\\no\\such\\place.alb;");

  EXPECT_EQ(platform::setEnv(&before), &marked);
  EXPECT_EQ(&platform::env(), &before);
  EXPECT_EQ(TModule("ALBUM", 1, "").status, 0);
}

TEST(Env, NoEnvSetMeansThePosixEnv) {
  platform::Env* before = platform::setEnv(nullptr);
  EXPECT_EQ(&platform::env(), &platform::defaultEnv());
  platform::setEnv(before);
}

}  // namespace
