// A damaged file, whatever the damage, never makes the readers crash, overrun or leak (run this
// under the sanitizers): every cut of a small written set and every single-byte change of it is
// read; what was read so far is released by its owner.

#include <string>

#include "tests/objects/sample_set.h"
#include "tests/objects/scratch.h"

namespace {

class DamagedFile : public ScratchDir {};

TEST_F(DamagedFile, EveryTruncationFailsTheRead) {
  auto original = TabSet::sample();
  ASSERT_TRUE(original->write(path("set").c_str()));
  std::string bytes = slurp(path("set"));
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    spit(path("cut"), bytes.substr(0, length));
    TabSet back;
    EXPECT_TRUE(TabSet::read(path("cut").c_str(), &back));
  }
}

TEST_F(DamagedFile, EverySingleByteChangeIsReadSafely) {
  auto original = TabSet::sample();
  ASSERT_TRUE(original->write(path("set").c_str()));
  std::string bytes = slurp(path("set"));
  const unsigned char values[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
  int survived = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (unsigned char v : values) {
      if (static_cast<unsigned char>(bytes[at]) == v) continue;
      SCOPED_TRACE(testing::Message() << "byte " << at << " = " << int(v));
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(v);
      spit(path("damaged"), damaged);
      TabSet back;
      if (!TabSet::read(path("damaged").c_str(), &back)) {
        ++survived;
        // What was read is usable: every text can be asked for.
        back.describe();
      }
    }
  }
  // Changes of ids, flags, keys and text characters are not detectable; they must read.
  EXPECT_GT(survived, 0);
}

}  // namespace
