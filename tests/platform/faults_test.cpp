// The test plan of the file door: the Nth call of a kind fails with a chosen error and does
// nothing, or the process ends at it.

#include <cerrno>

#include "tests/platform/files_fixture.h"
#include "tests/support/fail_each.h"
#include "tests/support/fault_env.h"

namespace {

using FaultsTest = FilesTest;

// One call of each kind, on a disk prepared with a.alb ("a"), open as *f when the call needs
// a handle. Each returns true when the call succeeded.
struct KindCase {
  testing_support::FileCall kind;
  const char* what;
  bool (*call)(platform::FileHandle f);
};

const KindCase kKinds[] = {
    {testing_support::CALL_OPEN, "open",
     [](platform::FileHandle) {
       platform::FileHandle g = platform::fileOpen("C:\\NEW.ALB", 0x1021);
       if (g != platform::NO_FILE) platform::fileClose(g);
       return g != platform::NO_FILE;
     }},
    {testing_support::CALL_READ, "read",
     [](platform::FileHandle f) {
       char c;
       return platform::fileRead(f, &c, 1) == 1;
     }},
    {testing_support::CALL_WRITE, "write", [](platform::FileHandle f) { return platform::fileWrite(f, "W", 1) == 1; }},
    {testing_support::CALL_SYNC, "sync", [](platform::FileHandle f) { return platform::fileSync(f) == 0; }},
    {testing_support::CALL_SYNC, "directory sync", [](platform::FileHandle) { return platform::syncDirectoryOf("C:\\A.ALB") == 0; }},
    {testing_support::CALL_SEEK, "seek", [](platform::FileHandle f) { return platform::fileSeek(f, 1) == 1; }},
    {testing_support::CALL_SEEK, "size", [](platform::FileHandle f) { return platform::fileSize(f) == 1; }},
    {testing_support::CALL_REMOVE, "remove", [](platform::FileHandle) { return platform::fileRemove("C:\\B.ALB") == 0; }},
    {testing_support::CALL_REMOVE, "dos remove", [](platform::FileHandle) { return platform::dosRemove("C:\\B.ALB") == 0; }},
    {testing_support::CALL_RENAME, "rename", [](platform::FileHandle) { return platform::fileRename("C:\\B.ALB", "C:\\C.ALB") == 0; }},
    {testing_support::CALL_RENAME, "dos rename", [](platform::FileHandle) { return platform::dosRename("C:\\B.ALB", "C:\\C.ALB") == 0; }},
    {testing_support::CALL_CLOSE, "close", [](platform::FileHandle f) { return platform::fileClose(f) == 0; }},
};

TEST_F(FaultsTest, EachKindFailsWithTheChosenErrorAndDoesNothing) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.what);
    put("a.alb", "a");
    put("b.alb", "b");
    platform::FileHandle f = platform::fileOpen("C:\\A.ALB", 0x22);
    ASSERT_NE(f, platform::NO_FILE);
    testing_support::resetFaults();
    testing_support::failFileCallAt(1, ENOSPC, k.kind);
    EXPECT_FALSE(testing_support::faultHit());
    EXPECT_FALSE(k.call(f));
    EXPECT_EQ(platform::lastFileError(), ENOSPC);
    EXPECT_TRUE(testing_support::faultHit());
    EXPECT_EQ(testing_support::fileCallCount(), 1);
    // Nothing happened on the disk.
    EXPECT_EQ(contentOf("a.alb"), "a");
    EXPECT_EQ(contentOf("b.alb"), "b");
    EXPECT_FALSE(onDisk("c.alb"));
    EXPECT_FALSE(onDisk("NEW.ALB"));
    // Only the Nth call fails: the next one of the kind goes through.
    if (k.kind != testing_support::CALL_CLOSE) {
      EXPECT_EQ(platform::fileSeek(f, 0), 0);
      EXPECT_TRUE(k.call(f));
      platform::fileClose(f);
    } else {
      // A failed close still ends the open: the file can be opened for writing again.
      platform::FileHandle g = platform::fileOpen("C:\\A.ALB", 0x22);
      EXPECT_NE(g, platform::NO_FILE);
      platform::fileClose(g);
    }
    testing_support::resetFaults();
    platform::fileRemove("C:\\C.ALB");
    platform::fileRemove("C:\\NEW.ALB");
  }
}

TEST_F(FaultsTest, TheNthCallCountsOnlyTheChosenKinds) {
  testing_support::failFileCallAt(2, EIO, testing_support::CALL_WRITE | testing_support::CALL_SYNC);
  platform::FileHandle f = platform::fileOpen("C:\\A.ALB", 0x1021);
  ASSERT_NE(f, platform::NO_FILE);
  EXPECT_EQ(platform::fileWrite(f, "1", 1), 1);  // write 1
  EXPECT_EQ(platform::fileSeek(f, 1), 1);        // not a chosen kind
  EXPECT_EQ(platform::fileSync(f), -1);          // chosen call 2
  EXPECT_EQ(platform::lastFileError(), EIO);
  EXPECT_EQ(platform::fileWrite(f, "2", 1), 1);
  EXPECT_EQ(testing_support::fileCallCount(), 5);
  EXPECT_EQ(platform::fileClose(f), 0);
  EXPECT_EQ(contentOf("A.ALB"), "12");

  testing_support::resetFaults();
  EXPECT_EQ(testing_support::fileCallCount(), 0);
  EXPECT_FALSE(testing_support::faultHit());
  EXPECT_FALSE(platform::fileExists("C:\\NONE"));  // queries are not counted
  EXPECT_EQ(testing_support::fileCallCount(), 0);
}

// After a failure the test made, each call that is not counted tells its own error, not the
// made one: a caller that asks what went wrong with it is not misled.
TEST_F(FaultsTest, TheCallsAfterAMadeFailureTellTheirOwnError) {
  struct Case {
    const char* what;
    bool (*call)(const std::string& root);
    int error;
  } cases[] = {
      {"exists", [](const std::string&) { return platform::fileExists("C:\\NONE"); }, ENOENT},
      {"listing", [](const std::string& root) {
         std::vector<platform::DirEntry> entries;
         return platform::listDirectory(root + "/none", entries);
       }, ENOENT},
      {"file info", [](const std::string& root) {
         platform::HostFileInfo info;
         return platform::hostFileInfo(root + "/none", info);
       }, ENOENT},
      {"folders", [](const std::string& root) { return platform::makeHostFolders(root + "/made/here", 0700); }, 0},
      {"stale temporaries", [](const std::string& root) {
         return platform::removeStaleTemporaries(root + "/none") > 0;
       }, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::failFileCallAt(1, EIO, testing_support::CALL_OPEN);
    EXPECT_EQ(platform::fileOpen("C:\\A.ALB", 0x1021), platform::NO_FILE);
    ASSERT_EQ(platform::lastFileError(), EIO);
    EXPECT_EQ(c.call(root_), c.error == 0);
    EXPECT_EQ(platform::lastFileError(), c.error);
    testing_support::resetFaults();
  }
}

TEST_F(FaultsTest, ACrashEndsTheProcessBeforeTheCallDoesAnything) {
  int status = inChild([] {
    testing_support::resetFaults();
    testing_support::crashAtFileCall(2, testing_support::CALL_WRITE);
    platform::FileHandle f = platform::fileOpen("C:\\A.ALB", 0x1021);
    platform::fileWrite(f, "first", 5);
    platform::fileWrite(f, "second", 6);
    return 0;  // not reached
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 77);
  EXPECT_EQ(contentOf("A.ALB"), "first");
  // The child's open ended with it.
  platform::FileHandle f = platform::fileOpen("C:\\A.ALB", 0x22);
  EXPECT_NE(f, platform::NO_FILE);
  platform::fileClose(f);
}

TEST_F(FaultsTest, ACrashLoopOverEveryCall) {
  // The pattern of the save tests: crash at call 1, 2, ... until the work completes, and
  // look at the disk each time. Here the work is write-then-rename.
  put("t.alb", "old");
  long points = testing_support::walkEachFailure(
      testing_support::Failing::crash(),
      [&](testing_support::FailureRun& run) {
        testing_support::ChildEnd end = run.inChild([&] {
          auto failing = run.fail();
          platform::FileHandle f = platform::fileOpen("C:\\QKVER10.TMP", 0x1021);
          if (f == platform::NO_FILE || platform::fileWrite(f, "new", 3) != 3 ||
              platform::fileSync(f) != 0 || platform::fileClose(f) != 0 ||
              platform::dosRename("C:\\QKVER10.TMP", "C:\\T.ALB") != 0)
            return 1;
          return 0;
        });
        ASSERT_TRUE(end.exited);
        std::string now = contentOf("t.alb");
        EXPECT_TRUE(now == "old" || now == "new") << now;
        if (!end.crashed()) {
          EXPECT_EQ(end.code, 0);
          EXPECT_EQ(now, "new");
        }
      },
      10);
  EXPECT_EQ(points, 5);  // open, write, sync, close, rename
}

}  // namespace
