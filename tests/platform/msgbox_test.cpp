// Message boxes and their sink.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/watch_env.h"
#include "vellumoire/platform/msgbox.h"

using platform::IDOK;
using platform::MB_ICONEXCLAMATION;
using platform::MB_SYSTEMMODAL;
using platform::MessageBox;

namespace {

// Sends message boxes first to a sink of the test's own, then to the default, and checks the text,
// style and result. setMessageSink gives back the sink it replaces, empty for the default. The
// sink writes to locals by reference, so it must be taken out before the test ends.
TEST(MessageBox, GoesToTheInstalledSinkAndBackToTheDefault) {
  std::string seen;
  unsigned seenStyle = 0;
  testing_support::MessageSink before = testing_support::setMessageSink(
      [&](const char* text, const char* caption, unsigned style) {
        seen = std::string(caption) + "|" + text;
        seenStyle = style;
        return 42;
      });
  EXPECT_FALSE(before);  // the default was installed
  EXPECT_EQ(MessageBox(0, "text", "Caption", MB_SYSTEMMODAL | MB_ICONEXCLAMATION), 42);
  EXPECT_EQ(seen, "Caption|text");
  EXPECT_EQ(seenStyle, 0x1030u);
  EXPECT_TRUE(testing_support::setMessageSink(nullptr));

  testing::internal::CaptureStderr();
  // The default sink prints caption, colon and text to stderr; byte C9 comes out as UTF-8 C3 89,
  // and null strings as empty.
  EXPECT_EQ(MessageBox(0, "#800 - Picture C:\\\xC9T\xC9.BMP exists.", "Vellumoire", 0x1030), IDOK);
  EXPECT_EQ(MessageBox(0, nullptr, nullptr, 0), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Vellumoire: #800 - Picture C:\\\xC3\x89T\xC3\x89.BMP exists.\n: \n");
}

}  // namespace
