// TStrDict: interning, out-of-range indexes, its section, and the hand-over of its storage.

#include "outside/objects/strdict.h"

#include <memory>
#include <string>

#include "vellumoire/objects/stream.h"
#include "outside/platform/memory.h"
#include "vellumoire/platform/wintypes.h"
#include "outside/siblings/diagnostics.h"
#include "tests/objects/scratch.h"

using platform::MODE_ALBUM_CREATE;
using platform::MODE_ALBUM_READ;

namespace {

class Dictionary : public ScratchDir {};

TEST_F(Dictionary, EqualTextsShareAnIndex) {
  int ok = 0;
  std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
  ASSERT_TRUE(ok);
  std::uint32_t a = dict->add("rome.jpg");
  std::uint32_t b = dict->add("paris.jpg");
  EXPECT_NE(a, b);
  EXPECT_EQ(dict->add("rome.jpg"), a);
  EXPECT_EQ(dict->add("rome.jpgX", 8), a);  // by length
  EXPECT_NE(dict->add("ROME.JPG"), a);      // letter case counts
  EXPECT_EQ(dict->add(""), dict->add(""));
  EXPECT_STREQ(dict->text(b), "paris.jpg");
  EXPECT_EQ(dict->textLength(b), 9u);
  EXPECT_FALSE(dict->failed());
}

TEST_F(Dictionary, IndexesOutOfRangeReadAsEmpty) {
  int ok = 0;
  std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
  dict->add("x");
  for (std::uint32_t index : {1u, 1000u, 0x80000000u, NO_TEXT}) {
    EXPECT_STREQ(dict->text(index), "");
    EXPECT_EQ(dict->textLength(index), 0u);
  }
}

// Many texts: the index grows and every text keeps its index.
TEST_F(Dictionary, ManyTextsRoundTripThroughTheSection) {
  int ok = 0;
  std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
  const int n = 20000;
  for (int i = 0; i < n; ++i) ASSERT_EQ(dict->add(("picture" + std::to_string(i) + ".jpg").c_str()), std::uint32_t(i));
  IStream out;
  out.open(path("dict").c_str(), MODE_ALBUM_CREATE);
  out.putU8(7);  // something before the section
  long position = 0;
  EXPECT_TRUE(dict->write(out, &position));
  out.close();
  EXPECT_EQ(position, 1);
  IStream in;
  in.open(path("dict").c_str(), MODE_ALBUM_READ);
  in.getU8();
  std::unique_ptr<TStrDict> back(TStrDict::create(&ok, 1));
  EXPECT_EQ(back->mode(), 1);
  ASSERT_EQ(back->read(in), 1);
  ASSERT_EQ(back->size(), std::uint32_t(n));
  EXPECT_STREQ(back->text(12345), "picture12345.jpg");
  EXPECT_EQ(back->add("picture777.jpg"), 777u);  // the index knows the texts read
  back->rebind(in, position);
  EXPECT_STREQ(back->text(0), "picture0.jpg");
}

TEST_F(Dictionary, WriteOnAFailedStreamWritesNothing) {
  int ok = 0;
  std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
  dict->add("a");
  IStream s;
  s.open(path("w").c_str(), MODE_ALBUM_CREATE);
  s.fail();
  long position = -1;
  EXPECT_FALSE(dict->write(s, &position));
  s.close();
  EXPECT_EQ(slurp(path("w")).size(), 0u);
}

TEST_F(Dictionary, TooLongTextIsRefusedWithoutFailing) {
  int ok = 0;
  std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
  std::string huge(70000, 'c');
  EXPECT_EQ(dict->add(huge.c_str()), NO_TEXT);
  EXPECT_FALSE(dict->failed());
}

// The storage is a global block: deleting an attached dictionary frees it; a detached one
// leaves it to whoever took the handle, and the diagnostics hand-over frees it there.
TEST_F(Dictionary, StorageHandleIsHandedOverWithoutLeaks) {
  int before = platform::liveGlobalBlocks();
  {
    int ok = 0;
    std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
    EXPECT_NE(dict->handle(), 0u);
    EXPECT_EQ(platform::liveGlobalBlocks(), before + 1);
  }
  EXPECT_EQ(platform::liveGlobalBlocks(), before);

  int ok = 0;
  TStrDict* dict = TStrDict::create(&ok, 1);
  dict->add("kept until the hand-over");
  std::uint32_t handle = dict->handle();
  dict->setHandle(0);
  EXPECT_EQ(dict->handle(), 0u);
  delete dict;
  EXPECT_EQ(platform::liveGlobalBlocks(), before + 1);
  diagnostics::handOver(handle, diagnostics::report);
  EXPECT_EQ(platform::liveGlobalBlocks(), before);
}

}  // namespace
