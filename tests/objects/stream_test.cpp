// IStream: block-buffered transfers, little-endian integers, and errors that stay reported.

#include "vellumoire/objects/stream.h"

#include <cerrno>
#include <string>
#include <vector>

#include "vellumoire/platform/wintypes.h"
#include "tests/objects/scratch.h"
#include "tests/support/fail_each.h"
#include "tests/support/fault_env.h"

using platform::MODE_ALBUM_CREATE;
using platform::MODE_ALBUM_READ;

namespace {

class StreamTest : public ScratchDir {};

TEST_F(StreamTest, IntegersAreLittleEndianAndRoundTrip) {
  std::string file = path("ints");
  {
    IStream out;
    out.open(file.c_str(), MODE_ALBUM_CREATE);
    ASSERT_FALSE(out.openFailed());
    out.putU8(0x12);
    out.putU16(0x3456);
    out.putU32(0x789ABCDEu);
    out.close();
    EXPECT_FALSE(out.bad());
  }
  EXPECT_EQ(slurp(file), std::string("\x12\x56\x34\xDE\xBC\x9A\x78", 7));
  IStream in;
  in.open(file.c_str(), MODE_ALBUM_READ);
  EXPECT_EQ(in.remaining(), 7);
  EXPECT_EQ(in.getU8(), 0x12);
  EXPECT_EQ(in.getU16(), 0x3456);
  EXPECT_EQ(in.getU32(), 0x789ABCDEu);
  EXPECT_EQ(in.remaining(), 0);
  EXPECT_FALSE(in.bad());
}

// Transfers larger than the block, and reads that straddle block boundaries.
TEST_F(StreamTest, LargeTransfersRoundTripAcrossBlocks) {
  std::string file = path("big");
  std::vector<unsigned char> data(300000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7 + i / 251);
  {
    IStream out;
    out.open(file.c_str(), MODE_ALBUM_CREATE);
    out.write(data.data(), 1);
    out.write(data.data() + 1, 70000);
    out.write(data.data() + 70001, data.size() - 70001);
    EXPECT_EQ(out.tell(), static_cast<long>(data.size()));
    out.close();
    ASSERT_FALSE(out.bad());
  }
  IStream in;
  in.open(file.c_str(), MODE_ALBUM_READ);
  std::vector<unsigned char> back(data.size());
  std::size_t pieces[] = {3, 65533, 1, 100000, 134463};
  std::size_t at = 0;
  for (std::size_t n : pieces) {
    in.read(back.data() + at, n);
    at += n;
  }
  ASSERT_EQ(at, data.size());
  EXPECT_FALSE(in.bad());
  EXPECT_EQ(back, data);
  EXPECT_TRUE(in.seek(65535));
  EXPECT_EQ(in.getU8(), data[65535]);
}

// The buffer starts small and is replaced by larger blocks while the stream writes, and a
// file larger than the small buffer gets a block of its size when opened. A block that cannot
// be had is no failure: the stream goes on with the buffer it has, and every byte arrives.
TEST_F(StreamTest, TransfersSurviveEveryBufferThatCannotBeHad) {
  std::string file = path("grown");
  std::vector<unsigned char> data(150000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 13 + i / 509);
  const std::string expected(data.begin(), data.end());
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    std::filesystem::remove(file);
    {
      IStream out;
      auto failing = run.fail();
      out.open(file.c_str(), MODE_ALBUM_CREATE);
      if (out.openFailed()) return;  // the door's own allocation failed: reported
      out.write(data.data(), 100);         // within the small buffer
      out.write(data.data() + 100, 5000);  // past it: a larger block
      out.write(data.data() + 5100, data.size() - 5100);
      out.close();
      EXPECT_FALSE(out.bad());
    }
    EXPECT_EQ(slurp(file), expected);
  });
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    IStream in;
    std::vector<unsigned char> back(data.size());
    {
      auto failing = run.fail();
      in.open(file.c_str(), MODE_ALBUM_READ);
      if (in.openFailed()) return;
      in.read(back.data(), 3);
      in.read(back.data() + 3, back.size() - 3);
    }
    EXPECT_FALSE(in.bad());
    EXPECT_EQ(back, data);
  });
}

TEST_F(StreamTest, FailedOpenStaysReportedAfterCloseUntilClear) {
  IStream s;
  s.open(path("missing").c_str(), MODE_ALBUM_READ);
  EXPECT_TRUE(s.openFailed());
  EXPECT_TRUE(s.bad());
  EXPECT_FALSE(s.isOpen());
  s.close();
  EXPECT_TRUE(s.openFailed());
  EXPECT_TRUE(s.bad());
  // A later successful open does not hide the earlier failure; clear() does.
  ScratchDir::spit(path("there"), "x");
  s.open(path("there").c_str(), MODE_ALBUM_READ);
  EXPECT_TRUE(s.isOpen());
  EXPECT_TRUE(s.openFailed());
  s.clear();
  EXPECT_FALSE(s.openFailed());
  EXPECT_FALSE(s.bad());
  EXPECT_EQ(s.getU8(), 'x');
}

TEST_F(StreamTest, ShortReadFailsAndGivesZeros) {
  ScratchDir::spit(path("short"), std::string("\x01\x02\x03", 3));
  IStream s;
  s.open(path("short").c_str(), MODE_ALBUM_READ);
  EXPECT_EQ(s.getU32(), 0u);
  EXPECT_TRUE(s.bad());
  EXPECT_TRUE(s.openFailed());
  // Once failed, nothing more is read.
  s.clear();
  s.seek(0);
  EXPECT_EQ(s.getU16(), 0x0201);
  s.fail();
  unsigned char b[4] = {9, 9, 9, 9};
  s.read(b, sizeof b);
  EXPECT_EQ(b[0] | b[1] | b[2] | b[3], 0);
}

TEST_F(StreamTest, UseWithoutOpenFails) {
  IStream s;
  s.putU16(1);
  EXPECT_TRUE(s.bad());
  IStream r;
  EXPECT_EQ(r.getU8(), 0);
  EXPECT_TRUE(r.bad());
  EXPECT_EQ(r.remaining(), 0);
}

// Each file call the stream makes can fail; the failure is reported on the stream, also after
// close, whichever call it was.
TEST_F(StreamTest, InjectedFileFailuresFailTheStream) {
  struct Case {
    const char* what;
    unsigned kinds;
    std::size_t bytes;  // written before close
  } cases[] = {
      {"open", testing_support::CALL_OPEN, 10},
      {"write of the buffer at close", testing_support::CALL_WRITE, 10},
      {"write of a full block", testing_support::CALL_WRITE, 200000},
      {"close", testing_support::CALL_CLOSE, 10},
  };
  std::vector<unsigned char> data(200000, 0x5A);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::resetFaults();
    testing_support::failFileCallAt(1, EIO, c.kinds);
    IStream s;
    s.open(path("faulty").c_str(), MODE_ALBUM_CREATE);
    s.write(data.data(), c.bytes);
    s.close();
    EXPECT_TRUE(testing_support::faultHit());
    EXPECT_TRUE(s.openFailed());
    EXPECT_TRUE(s.bad());
    EXPECT_NE(s.error(), 0);
    testing_support::resetFaults();
  }
}

TEST_F(StreamTest, InjectedReadFailureFailsTheStream) {
  ScratchDir::spit(path("data"), std::string(100, 'a'));
  IStream s;
  s.open(path("data").c_str(), MODE_ALBUM_READ);
  testing_support::failFileCallAt(1, EIO, testing_support::CALL_READ);
  EXPECT_EQ(s.getU8(), 0);
  EXPECT_TRUE(s.bad());
  EXPECT_EQ(s.error(), EIO);
}

TEST_F(StreamTest, SyncWritesOutAndReportsFailure) {
  IStream s;
  s.open(path("synced").c_str(), MODE_ALBUM_CREATE);
  s.putU32(42);
  EXPECT_EQ(s.sync(), 0);
  EXPECT_EQ(slurp(path("synced")).size(), 4u);
  testing_support::failFileCallAt(1, EIO, testing_support::CALL_SYNC);
  EXPECT_NE(s.sync(), 0);
  EXPECT_TRUE(s.bad());
}

TEST_F(StreamTest, SeekOutsideTheFileFails) {
  ScratchDir::spit(path("ten"), std::string(10, 'z'));
  IStream s;
  s.open(path("ten").c_str(), MODE_ALBUM_READ);
  EXPECT_TRUE(s.seek(10));
  EXPECT_EQ(s.remaining(), 0);
  EXPECT_FALSE(s.seek(11));
  EXPECT_TRUE(s.bad());
}

TEST_F(StreamTest, RemoveDeletesTheFile) {
  ScratchDir::spit(path("doomed"), "x");
  IStream s;
  EXPECT_EQ(s.remove(path("doomed").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(path("doomed")));
  EXPECT_NE(s.remove(path("doomed").c_str()), 0);
}

}  // namespace
