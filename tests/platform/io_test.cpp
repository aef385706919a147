// Open modes, reading, writing, seeking, and the calls on names.

#include <cerrno>
#include <cstring>

#include "tests/platform/files_fixture.h"

namespace {

using IoTest = FilesTest;

// Drives the file calls from open to close on a temporary directory mapped as drive C:, then looks
// at the disk through the fixture's helpers to confirm what really happened. The handle from
// fileOpen carries the access mode and the position through reads, writes and seeks until
// fileClose ends it. A refused call reports through its return value, and lastFileError is read
// right after it, before another file call is made.
TEST_F(IoTest, CreateWriteReopenRead) {
  put("tmp.alb", "old content that must go");
  platform::FileHandle f = platform::fileOpen("C:\\TMP.ALB", 0x1021);
  ASSERT_NE(f, platform::NO_FILE);
  EXPECT_EQ(platform::fileSize(f), 0);  // emptied
  EXPECT_EQ(platform::fileWrite(f, "hello world", 11), 11);
  char c;
  EXPECT_EQ(platform::fileRead(f, &c, 1), -1);  // created for writing only
  EXPECT_EQ(platform::lastFileError(), EBADF);
  EXPECT_EQ(platform::fileSync(f), 0);
  EXPECT_EQ(platform::fileClose(f), 0);

  f = platform::fileOpen("C:\\TMP.ALB", 0x20);
  ASSERT_NE(f, platform::NO_FILE);
  EXPECT_EQ(platform::fileSize(f), 11);
  EXPECT_EQ(platform::fileSeek(f, 6), 6);
  char buf[16] = {};
  // Six bytes of eleven were skipped, so a request for 16 gives the 5 that remain. The zero-filled
  // buffer supplies the terminator that the string comparison needs.
  EXPECT_EQ(platform::fileRead(f, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(platform::fileRead(f, buf, sizeof buf), 0);  // the end
  EXPECT_EQ(platform::fileWrite(f, "x", 1), -1);         // opened for reading only
  EXPECT_EQ(platform::lastFileError(), EBADF);
  EXPECT_EQ(platform::fileSeek(f, -1), -1);
  EXPECT_EQ(platform::lastFileError(), EINVAL);
  EXPECT_EQ(platform::fileClose(f), 0);
}

TEST_F(IoTest, ReadWriteOpenKeepsTheContent) {
  put("trip.alb", "abcdef");
  platform::FileHandle f = platform::fileOpen("C:\\TRIP.ALB", 0x22);
  ASSERT_NE(f, platform::NO_FILE);
  EXPECT_EQ(platform::fileSeek(f, 2), 2);
  // Two bytes written at offset 2 replace only "cd"; the bytes before and after them stay, which
  // gives "abXYef".
  EXPECT_EQ(platform::fileWrite(f, "XY", 2), 2);
  EXPECT_EQ(platform::fileClose(f), 0);
  EXPECT_EQ(contentOf("trip.alb"), "abXYef");
}

// Each row pairs a name and a mode with the error expected. The last three name a file that
// exists, so EINVAL can come only from the mode, while C:\FILE\X fails because a plain file stands
// where a directory is needed.
TEST_F(IoTest, OpensThatFail) {
  mkdir("dir.alb");
  put("file", "f");
  struct Case {
    const char* name;
    unsigned mode;
    int error;
  } cases[] = {
      {"C:\\MISSING.ALB", 0x20, ENOENT},   {"C:\\MISSING.ALB", 0x22, ENOENT},
      {"C:\\NODIR\\NEW.ALB", 0x1021, ENOENT}, {"C:\\DIR.ALB", 0x20, EISDIR},
      {"C:\\DIR.ALB", 0x1021, EISDIR},     {"C:\\FILE\\X", 0x1021, ENOTDIR},
      {"C:\\FILE", 0x10, EINVAL},          {"C:\\FILE", 0x23, EINVAL},
      {"C:\\FILE", 0x1020, EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << std::hex << c.mode);
    EXPECT_EQ(platform::fileOpen(c.name, c.mode), platform::NO_FILE);
    EXPECT_EQ(platform::lastFileError(), c.error);
  }
  // A refused open must leave no trace: no file created for the missing name, and the existing one
  // not emptied.
  EXPECT_FALSE(onDisk("MISSING.ALB"));
  EXPECT_EQ(contentOf("file"), "f");
}

TEST_F(IoTest, HandlesThatAreNotOpen) {
  platform::FileHandle f = platform::fileOpen("C:\\A.ALB", 0x1021);
  ASSERT_NE(f, platform::NO_FILE);
  ASSERT_EQ(platform::fileClose(f), 0);
  char c = 0;
  // The list mixes a handle that was valid until its close, NO_FILE, and plain numbers. 0, 1 and 2
  // are the descriptors of the standard streams on POSIX, and must not be reachable as file
  // handles.
  for (platform::FileHandle h : {f, platform::NO_FILE, 0, 1, 2, 12345}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(platform::fileRead(h, &c, 1), -1);
    EXPECT_EQ(platform::lastFileError(), EBADF);
    EXPECT_EQ(platform::fileWrite(h, &c, 1), -1);
    EXPECT_EQ(platform::fileClose(h), -1);
    EXPECT_EQ(platform::lastFileError(), EBADF);
  }
}

TEST_F(IoTest, RenameReplacesTheTargetAndKeepsItsSpelling) {
  put("Albums/trip.alb", "old");
  put("Albums/qkver10.tmp", "new");
  EXPECT_EQ(platform::fileRename("C:\\ALBUMS\\QKVER10.TMP", "C:\\ALBUMS\\TRIP.ALB"), 0);
  EXPECT_EQ(contentOf("Albums/trip.alb"), "new");
  EXPECT_FALSE(onDisk("Albums/qkver10.tmp"));
  // The upper-case target name found the existing trip.alb, so the new content must sit under that
  // spelling and no second entry may appear.
  EXPECT_FALSE(onDisk("Albums/TRIP.ALB"));
}

// Both names lead to the same file on disk, since case is ignored. The call reports EEXIST instead
// of success, and the content must survive.
TEST_F(IoTest, RenameOfAFileOntoItselfMovesNothingAndSaysSo) {
  put("trip.alb", "album");
  EXPECT_NE(platform::fileRename("C:\\trip.alb", "C:\\TRIP.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), EEXIST);
  EXPECT_EQ(contentOf("trip.alb"), "album");
}

TEST_F(IoTest, RemoveAndRenameOfWhatIsNotThere) {
  EXPECT_NE(platform::fileRemove("C:\\NONE.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), ENOENT);
  EXPECT_NE(platform::fileRename("C:\\NONE.ALB", "C:\\OTHER.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), ENOENT);
  put("a.alb", "a");
  EXPECT_EQ(platform::fileRemove("c:/A.ALB"), 0);
  EXPECT_FALSE(onDisk("a.alb"));
}

TEST_F(IoTest, SyncOfTheDirectory) {
  mkdir("albums");
  // Only the directory part has to exist; the file named after it need not.
  EXPECT_EQ(platform::syncDirectoryOf("C:\\ALBUMS\\NOT-YET.ALB"), 0);
  EXPECT_EQ(platform::syncDirectoryOf("C:\\NOWHERE\\X.ALB"), -1);
  EXPECT_EQ(platform::lastFileError(), ENOENT);
}

TEST_F(IoTest, ReadHostFileAndListDirectory) {
  put("b.jpg", std::string(1000, 'b'));
  put("a.jpg", "a");
  mkdir("c");
  std::string content;
  EXPECT_TRUE(platform::readHostFile(host("b.jpg"), content));
  EXPECT_EQ(content, std::string(1000, 'b'));
  // The limit is inclusive: 1000 bytes are refused at 999 and accepted at 1000.
  EXPECT_FALSE(platform::readHostFile(host("b.jpg"), content, 999));  // refused, not cut
  EXPECT_EQ(platform::lastFileError(), EFBIG);
  EXPECT_TRUE(platform::readHostFile(host("b.jpg"), content, 1000));
  EXPECT_FALSE(platform::readHostFile(host("c"), content));
  EXPECT_FALSE(platform::readHostFile(host("none"), content));
  EXPECT_EQ(platform::lastFileError(), ENOENT);

  std::vector<platform::DirEntry> entries;
  ASSERT_TRUE(platform::listDirectory(root_, entries));
  // Stops the test before the indexing below if the count is wrong. Three entries also means that
  // the directory's own "." and ".." are left out. b.jpg was created first, yet a.jpg must come
  // first.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "a.jpg");
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[2].name, "c");
  EXPECT_TRUE(entries[2].isDirectory);
  EXPECT_FALSE(platform::listDirectory(host("none"), entries));
}

}  // namespace
