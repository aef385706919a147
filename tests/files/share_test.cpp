// OF_SHARE_DENY_WRITE between two opens: in one process and in two.

#include <sys/mman.h>

#include <atomic>
#include <cerrno>

#include "tests/files/files_fixture.h"

namespace {

using ShareTest = FilesTest;

// Checks which opens of one album file may exist together, first with two handles in one process,
// then between processes made with fork. The pair table drives the single-process test, and a
// helper class keeps a file open in a child for as long as the helper lives. Refused calls must
// fail with EBUSY and leave the content alone. The last test lets several children compete and
// counts overlaps in shared memory.
struct Pair {
  unsigned first, second;
  bool secondOpens;
};

// Every open of the album denies writing: two may read, no writer beside anyone.
const Pair kPairs[] = {
    {0x20, 0x20, true},    {0x20, 0x22, false},   {0x22, 0x20, false},
    {0x22, 0x22, false},   {0x1021, 0x20, false}, {0x20, 0x1021, false},
    {0x1021, 0x1021, false}, {0x22, 0x1021, false},
};

TEST_F(ShareTest, TwoOpensInOneProcess) {
  put("trip.alb", "album");
  for (const Pair& p : kPairs) {
    SCOPED_TRACE(testing::Message() << std::hex << p.first << " then " << p.second);
    platform::FileHandle a = platform::fileOpen("C:\\TRIP.ALB", p.first);
    ASSERT_NE(a, platform::NO_FILE);
    // The second open spells the path with other case and slashes, so the sharing rule must follow
    // the file and not the text of its name.
    platform::FileHandle b = platform::fileOpen("c:/trip.alb", p.second);
    if (p.secondOpens) {
      EXPECT_NE(b, platform::NO_FILE);
      platform::fileClose(b);
    } else {
      EXPECT_EQ(b, platform::NO_FILE);
      EXPECT_EQ(platform::lastFileError(), EBUSY);
    }
    platform::fileClose(a);
    // After a first open with 0x1021 the create itself succeeded and may have emptied the file, so
    // the old content is expected only for the other modes.
    if (p.first != 0x1021) {
      EXPECT_EQ(contentOf("trip.alb"), "album");  // a refused create empties nothing
    }
    // Restores the content for the next pair, after both handles are closed so that no earlier
    // hold affects it.
    put("trip.alb", "album");
  }
}

TEST_F(ShareTest, ClosingEndsTheSharing) {
  put("trip.alb", "album");
  platform::FileHandle a = platform::fileOpen("C:\\TRIP.ALB", 0x22);
  ASSERT_NE(a, platform::NO_FILE);
  ASSERT_EQ(platform::fileClose(a), 0);
  platform::FileHandle b = platform::fileOpen("C:\\TRIP.ALB", 0x22);
  EXPECT_NE(b, platform::NO_FILE);
  platform::fileClose(b);
}

// A child holds the file open with `mode` until the parent writes to the pipe.
class Holder {
 public:
  // The child reports over the ready pipe whether its open worked, and the parent blocks until
  // that byte arrives. So holding() is settled when the constructor returns, and a test needs no
  // delay before it tries its own open.
  Holder(const char* name, unsigned mode) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);  // else the child's own copy keeps the pipe open
      platform::FileHandle f = platform::fileOpen(name, mode);
      char c = f != platform::NO_FILE ? 'y' : 'n';
      if (write(ready[1], &c, 1) != 1) _exit(2);
      // Nothing is ever sent here: the read returns 0 once the parent closes its end, and the
      // process exit then gives up the file.
      if (read(release[0], &c, 1) < 0) _exit(2);
      _exit(0);
    }
    // With the parent's copy closed, a child that dies before reporting makes the read below
    // return 0 instead of blocking for good.
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char c = 'n';
    holding_ = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
  }
  // Waits for the child to end, so its hold on the file is gone once the object leaves scope.
  ~Holder() {
    if (pid_ <= 0) return;
    close(release_);  // the child's read ends
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  bool holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

TEST_F(ShareTest, AnotherProcessHoldingTheAlbumForWriting) {
  put("trip.alb", "album");
  {
    Holder child("C:\\TRIP.ALB", 0x22);
    ASSERT_TRUE(child.holding());
    for (unsigned mode : {0x22u, 0x20u, 0x1021u}) {
      SCOPED_TRACE(mode);
      EXPECT_EQ(platform::fileOpen("c:/trip.alb", mode), platform::NO_FILE);
      EXPECT_EQ(platform::lastFileError(), EBUSY);
    }
    EXPECT_EQ(contentOf("trip.alb"), "album");
    EXPECT_NE(platform::fileRemove("C:\\TRIP.ALB"), 0);
    EXPECT_EQ(platform::lastFileError(), EBUSY);
    EXPECT_TRUE(onDisk("trip.alb"));
  }
  platform::FileHandle f = platform::fileOpen("c:/trip.alb", 0x22);  // the child has ended
  EXPECT_NE(f, platform::NO_FILE);
  platform::fileClose(f);
}

TEST_F(ShareTest, TwoProcessesMayBothRead) {
  put("trip.alb", "album");
  Holder child("C:\\TRIP.ALB", 0x20);
  ASSERT_TRUE(child.holding());
  platform::FileHandle f = platform::fileOpen("c:/trip.alb", 0x20);
  EXPECT_NE(f, platform::NO_FILE);
  platform::fileClose(f);
  // The parent's own read handle is closed by now, so only the child's read hold can cause this
  // refusal.
  EXPECT_EQ(platform::fileOpen("c:/trip.alb", 0x22), platform::NO_FILE);
  EXPECT_EQ(platform::lastFileError(), EBUSY);
}

TEST_F(ShareTest, AHeldFileIsNeitherRemovedNorRenamedNorReplaced) {
  put("trip.alb", "album");
  put("qkver10.tmp", "new");
  platform::FileHandle f = platform::fileOpen("C:\\TRIP.ALB", 0x20);
  ASSERT_NE(f, platform::NO_FILE);
  EXPECT_NE(platform::fileRemove("C:\\TRIP.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), EBUSY);
  // The held file is the target of this rename and the source of the next; both must be refused.
  EXPECT_NE(platform::fileRename("C:\\QKVER10.TMP", "C:\\TRIP.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), EBUSY);
  EXPECT_NE(platform::dosRename("C:\\TRIP.ALB", "C:\\OTHER.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), EBUSY);
  platform::fileClose(f);
  EXPECT_EQ(contentOf("trip.alb"), "album");
  EXPECT_EQ(platform::fileRename("C:\\QKVER10.TMP", "C:\\TRIP.ALB"), 0);
  EXPECT_EQ(contentOf("trip.alb"), "new");
}

TEST_F(ShareTest, ProcessesRacingForTheAlbumNeverHoldItTogether) {
  put("trip.alb", "album");
  struct Shared {
    std::atomic<int> writers, readers, overlaps, wins;
  };
  // The counters need a shared mapping, because after fork ordinary memory would give each child
  // its own copy and no overlap would show.
  void* map = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  Shared* shared = new (map) Shared{};
  constexpr int kChildren = 6, kTries = 300;
  pid_t children[kChildren];
  for (int c = 0; c < kChildren; c++) {
    children[c] = fork();
    if (children[c] == 0) {
      for (int i = 0; i < kTries; i++) {
        // Child 0 reads on tries 0, 3, 6 and child 1 on tries 2, 5, 8, so readers and writers meet
        // in varying order.
        bool writer = (i + c) % 3 != 0;  // mostly writers, some readers
        platform::FileHandle f = platform::fileOpen("C:\\TRIP.ALB", writer ? 0x22 : 0x20);
        if (f == platform::NO_FILE) continue;
        std::atomic<int>& mine = writer ? shared->writers : shared->readers;
        // Counted only after the open succeeds and uncounted before the close. If the close came
        // first, another process could open the file while this one was still counted, and a false
        // overlap would be recorded.
        mine++;
        if (shared->writers > 1 || (shared->writers > 0 && shared->readers > 0)) shared->overlaps++;
        shared->wins++;
        mine--;
        platform::fileClose(f);
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
  }
  EXPECT_EQ(shared->overlaps.load(), 0);
  // Without at least one successful open, zero overlaps would prove nothing.
  EXPECT_GT(shared->wins.load(), 0);
  munmap(map, sizeof(Shared));
}

}  // namespace
