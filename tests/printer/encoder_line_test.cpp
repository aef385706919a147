// The encoders' command lines of the picture tests: the files go in once each, even when
// their own paths hold the words that stand for them.

#include <gtest/gtest.h>

#include "testkit/encoder_line.h"

namespace {

TEST(EncoderLine, EachWordBecomesItsFileOnce) {
  struct Case {
    const char* pattern;
    const char* in;
    const char* out;
    const char* expected;
  } cases[] = {
      {"heif-enc -q 90 IN -o OUT", "/t/a/in.jpg", "/t/a/out.heic",
       "heif-enc -q 90 '/t/a/in.jpg' -o '/t/a/out.heic'"},
      {"enc IN -o OUT", "/t/pdf-xINy/in.jpg", "/t/pdf-xINy/o.webp",
       "enc '/t/pdf-xINy/in.jpg' -o '/t/pdf-xINy/o.webp'"},
      {"enc IN -o OUT", "/t/OUT1/in.jpg", "/t/OUT1/o", "enc '/t/OUT1/in.jpg' -o '/t/OUT1/o'"},
      {"cp IN IN.bak", "/a", "/b", "cp '/a' '/a'.bak"},
      {"true", "/a", "/b", "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(testkit::encoderLine(c.pattern, c.in, c.out), c.expected) << c.pattern;
}

}  // namespace
