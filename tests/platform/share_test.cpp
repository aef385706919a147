// OF_SHARE_DENY_WRITE between two opens: in one process and in two.

#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "tests/platform/files_fixture.h"

namespace {

using ShareTest = FilesTest;

// Modes of two opens of one file, the second tried while the first is still held. In these tests
// 0x20 reads, 0x22 reads and writes, and 0x1021 creates or empties the file.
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

// The two opens spell the name differently, so the sharing has to go by the file and not by the
// text of its name.
TEST_F(ShareTest, TwoOpensInOneProcess) {
  put("trip.alb", "album");
  for (const Pair& p : kPairs) {
    SCOPED_TRACE(testing::Message() << std::hex << p.first << " then " << p.second);
    platform::FileHandle a = platform::fileOpen("C:\\TRIP.ALB", p.first);
    ASSERT_NE(a, platform::NO_FILE);
    platform::FileHandle b = platform::fileOpen("c:/trip.alb", p.second);
    if (p.secondOpens) {
      EXPECT_NE(b, platform::NO_FILE);
      platform::fileClose(b);
    } else {
      EXPECT_EQ(b, platform::NO_FILE);
      EXPECT_EQ(platform::lastFileError(), EBUSY);
    }
    platform::fileClose(a);
    // A first open with 0x1021 has emptied the album itself, so the content says something about
    // the second open just in the other cases.
    if (p.first != 0x1021) {
      EXPECT_EQ(contentOf("trip.alb"), "album");  // a refused create empties nothing
    }
    // Puts the content back for the next pair, which may follow a create that emptied it.
    put("trip.alb", "album");
  }
}

// The same two modes are refused in kPairs while the first handle is open, so the success here
// comes from the close.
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
  // Returns once the child has tried its open and reported 'y' or 'n', so a test need not wait
  // before it relies on the hold. If the pipes or the child fail, holding() stays false, which the
  // tests check first.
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
      // No byte is ever sent: the read blocks until the parent closes its end, and then returns 0.
      if (read(release[0], &c, 1) < 0) _exit(2);
      // Leaves without running the parent's destructors and exit handlers, which the child has
      // copies of. The end of the process also closes the file it holds.
      _exit(0);
    }
    // With the parent's copy closed, a child that dies before reporting ends the read below with 0
    // bytes instead of blocking it forever.
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char c = 'n';
    holding_ = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
  }
  // The close must come before the wait, since the child ends just when its pipe does; the other
  // order would hang. After the wait the child is gone and its hold with it.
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

// The inner block ends the child before the last open. Until then each mode is refused, the create
// without emptying the album, and the album cannot be removed either.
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
  EXPECT_EQ(platform::fileOpen("c:/trip.alb", 0x22), platform::NO_FILE);
  EXPECT_EQ(platform::lastFileError(), EBUSY);
}

// Even a hold for reading blocks removing the file, renaming it away and replacing it by another.
// The same replacement succeeds once the handle is closed.
TEST_F(ShareTest, AHeldFileIsNeitherRemovedNorRenamedNorReplaced) {
  put("trip.alb", "album");
  put("qkver10.tmp", "new");
  platform::FileHandle f = platform::fileOpen("C:\\TRIP.ALB", 0x20);
  ASSERT_NE(f, platform::NO_FILE);
  EXPECT_NE(platform::fileRemove("C:\\TRIP.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), EBUSY);
  EXPECT_NE(platform::fileRename("C:\\QKVER10.TMP", "C:\\TRIP.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), EBUSY);
  EXPECT_NE(platform::dosRename("C:\\TRIP.ALB", "C:\\OTHER.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), EBUSY);
  platform::fileClose(f);
  EXPECT_EQ(contentOf("trip.alb"), "album");
  EXPECT_EQ(platform::fileRename("C:\\QKVER10.TMP", "C:\\TRIP.ALB"), 0);
  EXPECT_EQ(contentOf("trip.alb"), "new");
}

// A picture's read (0x40) takes no part in the sharing: it opens beside every open of the
// album, no open is refused for it, and it keeps no file from being replaced or removed.
TEST_F(ShareTest, APictureReadDeniesNothingAndHoldsNothing) {
  for (unsigned held : {0x20u, 0x22u, 0x1021u}) {
    SCOPED_TRACE(testing::Message() << std::hex << "held " << held);
    put("trip.alb", "album");
    platform::FileHandle album = platform::fileOpen("C:\\TRIP.ALB", held);
    ASSERT_NE(album, platform::NO_FILE);
    platform::FileHandle picture = platform::fileOpen("c:/trip.alb", 0x40);
    EXPECT_NE(picture, platform::NO_FILE);
    platform::fileClose(picture);
    platform::fileClose(album);
  }
  put("trip.alb", "album");
  put("qkver10.tmp", "new");
  platform::FileHandle picture = platform::fileOpen("C:\\TRIP.ALB", 0x40);
  ASSERT_NE(picture, platform::NO_FILE);
  for (unsigned mode : {0x20u, 0x22u}) {
    platform::FileHandle album = platform::fileOpen("C:\\TRIP.ALB", mode);
    EXPECT_NE(album, platform::NO_FILE) << std::hex << mode;
    platform::fileClose(album);
  }
  char byte = 0;
  EXPECT_EQ(platform::fileWrite(picture, "x", 1), -1);  // it reads only
  EXPECT_EQ(platform::lastFileError(), EBADF);
  EXPECT_EQ(platform::fileRename("C:\\QKVER10.TMP", "C:\\TRIP.ALB"), 0);
  EXPECT_EQ(contentOf("trip.alb"), "new");
  EXPECT_EQ(platform::fileRead(picture, &byte, 1), 1);  // the file as it was opened
  EXPECT_EQ(byte, 'a');
  EXPECT_EQ(platform::fileRemove("C:\\TRIP.ALB"), 0);
  platform::fileClose(picture);
}

TEST_F(ShareTest, ProcessesRacingForTheAlbumNeverHoldItTogether) {
  put("trip.alb", "album");
  struct Shared {
    std::atomic<int> writers, readers, overlaps, wins;
  };
  // The counters must lie in shared memory: after fork, ordinary variables would be separate
  // copies and no process would see another's hold.
  void* map = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  Shared* shared = new (map) Shared{};
  constexpr int kChildren = 6, kTries = 300;
  pid_t children[kChildren];
  for (int c = 0; c < kChildren; c++) {
    children[c] = fork();
    if (children[c] == 0) {
      for (int i = 0; i < kTries; i++) {
        // Adding c shifts the turns, so the processes do not all read at the same try: child 0
        // reads at i = 0, 3, 6 and child 1 at i = 2, 5, 8.
        bool writer = (i + c) % 3 != 0;  // mostly writers, some readers
        platform::FileHandle f = platform::fileOpen("C:\\TRIP.ALB", writer ? 0x22 : 0x20);
        if (f == platform::NO_FILE) continue;
        std::atomic<int>& mine = writer ? shared->writers : shared->readers;
        mine++;
        // Several readers together are allowed; two writers, or a writer beside a reader, are not.
        if (shared->writers > 1 || (shared->writers > 0 && shared->readers > 0)) shared->overlaps++;
        shared->wins++;
        // Must come before the close. Afterwards another process could open the album, still see
        // this count and report an overlap that never was.
        mine--;
        platform::fileClose(f);
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    // A failed fork left -1 here, and waitpid(-1) would wait for some other child.
    if (child > 0) waitpid(child, &status, 0);
  }
  EXPECT_EQ(shared->overlaps.load(), 0);
  // Without a single successful open, the zero overlaps above would prove nothing.
  EXPECT_GT(shared->wins.load(), 0);
  munmap(map, sizeof(Shared));
}

// The refusal is remembered for the file under any spelling. It outlasts a later error on another
// name and a successful open for reading; a successful open for writing clears it.
TEST_F(ShareTest, ARefusalForAnotherOpenIsKeptUntilAnOpenForWriting) {
  put("trip.alb", "album");
  put("qkver10.tmp", "new");
  EXPECT_FALSE(platform::refusedForAnotherOpen("C:\\TRIP.ALB"));
  platform::FileHandle held = platform::fileOpen("C:\\TRIP.ALB", 0x22);
  ASSERT_NE(held, platform::NO_FILE);
  EXPECT_EQ(platform::fileOpen("c:/trip.alb", 0x20), platform::NO_FILE);
  EXPECT_FALSE(platform::fileExists("C:\\NONE.ALB"));  // a later call has its own error
  EXPECT_TRUE(platform::refusedForAnotherOpen("c:\\Trip.alb"));
  EXPECT_EQ(platform::lastFileError(), ENOENT);  // the question changes no error
  EXPECT_FALSE(platform::refusedForAnotherOpen("C:\\QKVER10.TMP"));
  platform::fileClose(held);

  platform::FileHandle reader = platform::fileOpen("C:\\TRIP.ALB", 0x20);
  ASSERT_NE(reader, platform::NO_FILE);
  EXPECT_TRUE(platform::refusedForAnotherOpen("C:\\TRIP.ALB"));  // reading only: kept
  EXPECT_NE(platform::fileRename("C:\\QKVER10.TMP", "C:\\TRIP.ALB"), 0);
  EXPECT_TRUE(platform::refusedForAnotherOpen("C:\\TRIP.ALB"));
  platform::fileClose(reader);

  platform::FileHandle writer = platform::fileOpen("C:\\TRIP.ALB", 0x22);
  ASSERT_NE(writer, platform::NO_FILE);
  EXPECT_FALSE(platform::refusedForAnotherOpen("C:\\TRIP.ALB"));
  platform::fileClose(writer);
}

// Each process opens the album, reads its counter, writes the next value into a file of its
// own, lets go of the album and renames its file onto it, as a save does. A process that
// opened the album just as another's rename replaced it would hold the replaced file and
// later write over the other's update: every rename that succeeds must count.
TEST_F(ShareTest, NoUpdateIsLostToAnOpenRacingARename) {
  // The counter starts at 0 and each save adds 1, so at the end it must equal the number of
  // successful renames.
  put("count.alb", "0");
  std::atomic<int>* saved = static_cast<std::atomic<int>*>(
      mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
           -1, 0));
  ASSERT_NE(static_cast<void*>(saved), MAP_FAILED);
  new (saved) std::atomic<int>(0);
  constexpr int kChildren = 4, kTries = 200;
  pid_t children[kChildren];
  for (int c = 0; c < kChildren; c++) {
    children[c] = fork();
    if (children[c] == 0) {
      std::string own = "C:\\SAVE" + std::to_string(c) + ".TMP";
      for (int i = 0; i < kTries; i++) {
        platform::FileHandle f = platform::fileOpen("C:\\COUNT.ALB", 0x22);
        if (f == platform::NO_FILE) continue;
        char text[16] = {};
        long got = platform::fileRead(f, text, sizeof text - 1);
        // An empty or failed read gives -999999. At most 4 * 200 = 800 saves can follow, so the
        // counter stays negative and the final comparison fails.
        std::string next = std::to_string((got > 0 ? std::atoi(text) : -1000000) + 1);
        // As a save does: the directory is held from the new file's writing to its rename.
        platform::DirectoryHold hold(own.c_str());
        platform::FileHandle t = platform::fileOpen(own.c_str(), 0x1021);
        bool written = t != platform::NO_FILE &&
                       platform::fileWrite(t, next.data(), next.size()) ==
                           static_cast<long>(next.size());
        if (t != platform::NO_FILE) platform::fileClose(t);
        // The album has to be closed before the rename, which is refused while its target is open.
        // The directory hold lasts to the end of this pass and so covers the gap between the two.
        platform::fileClose(f);
        if (written && platform::fileRename(own.c_str(), "C:\\COUNT.ALB") == 0) ++*saved;
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
  }
  EXPECT_GT(saved->load(), 0);
  // A lost update shows as a difference: if two processes both read 5 and both save 6, the count
  // of saves reaches 7 while the file says 6.
  EXPECT_EQ(contentOf("count.alb"), std::to_string(saved->load()));
  munmap(saved, sizeof(std::atomic<int>));
}

}  // namespace
