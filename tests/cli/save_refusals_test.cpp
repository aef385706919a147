// The disk's own refusals of a save: a failed save says why (here: no permission), and nothing
// reports success unless the album's own file holds the change. A folder that can be entered but not listed
// cannot tell which file the save's upper-cased names mean: the save is refused, rather than
// made into A.ALB beside a.alb.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/cli/cli_fixture.h"
#include "tests/support/fault_env.h"

namespace {

class SaveRefusalsTest : public CliTest {
 protected:
  void TearDown() override { testing_support::resetFaults(); }
};

// What the disk says when a save's write fails is told in the same words and with the same
// exit code whether the host or a test's Env made the call fail: before, a failure the tests'
// Env made said only "was not saved", whatever its cause. Each command that writes an album
// says so, and the album stays as it was.
TEST_F(SaveRefusalsTest, AFailedSaveSaysWhatTheDiskSaid) {
  writeJpeg(at("a.jpg"), 1);
  std::string album = newAlbum("a.alb"), other = newAlbum("b.alb");
  ASSERT_EQ(run({"add", album, "Trip", at("a.jpg")}).code, 0);
  ASSERT_EQ(run({"add", other, "More", at("a.jpg")}).code, 0);
  const std::string before = bytes(album);
  const struct Cause {
    int error;
    const char* words;
  } causes[] = {
      {ENOSPC, "was not saved: the disk is full"},
      {EDQUOT, "was not saved: the disk is full"},
      {EACCES, "was not saved: no permission to list or write in the album's folder"},
      {EROFS, "was not saved: the file system is read-only"},
      {EIO, "was not saved: the disk reported an input/output error"},
  };
  const std::vector<std::vector<std::string>> lines = {
      {"caption", album, "Trip", "1", "sea"},
      {"rename", album, "Trip", "Journey"},
      {"merge", album, other},
  };
  for (const Cause& cause : causes)
    for (const std::vector<std::string>& line : lines) {
      SCOPED_TRACE(line[0] + ", " + std::strerror(cause.error));
      testing_support::resetFaults();
      testing_support::failFileCallAt(1, cause.error, testing_support::CALL_WRITE);
      Ran r = run(line);
      testing_support::resetFaults();
      EXPECT_EQ(r.code, ALBUM_NOT_SAVED) << r.err;
      EXPECT_NE(r.err.find(cause.words), std::string::npos) << r.err;
      EXPECT_EQ(bytes(album), before) << r.err;
    }
}

TEST_F(SaveRefusalsTest, AFolderThatCannotBeListedRefusesTheSave) {
  if (geteuid() != 0) GTEST_SKIP() << "needs to drop to another user";
  fs::path folder = dir_ / "hidden";
  fs::create_directories(folder);
  std::string album = (folder / "a.alb").string();
  ASSERT_EQ(run({"new", album}).code, 0);
  writeJpeg(at("a.jpg"), 1);
  ASSERT_EQ(run({"add", album, "Trip", at("a.jpg")}).code, 0);
  std::string before = bytes(album);
  constexpr uid_t NOBODY = 65534;
  ASSERT_EQ(chown(folder.c_str(), NOBODY, NOBODY), 0);
  ASSERT_EQ(chown(album.c_str(), NOBODY, NOBODY), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0311), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(90);
    Ran r = run({"caption", album, "Trip", "1", "sea"});
    bool said = r.err.find("was not saved: no permission to list or write") != std::string::npos;
    _exit(r.code == 0 ? 91 : r.out.empty() && said ? 0 : 92);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "91: reported success; 92: did not say why";
  EXPECT_EQ(bytes(album), before);
  EXPECT_FALSE(fs::exists(folder / "A.ALB"));
  EXPECT_FALSE(fs::exists(folder / "QKVER10.TMP"));
}

// An album whose file is read-only is refused with one exit code by every command that writes,
// whichever library call meets the refusal (a save in place, a rewrite's or a merge's save).
TEST_F(SaveRefusalsTest, AReadOnlyAlbumGivesOneCodeInEveryCommand) {
  if (geteuid() != 0) GTEST_SKIP() << "needs to drop to another user";
  fs::path folder = dir_ / "ro";
  fs::create_directories(folder);
  std::string album = (folder / "a.alb").string(), other = (folder / "b.alb").string();
  writeJpeg(at("a.jpg"), 1);
  ASSERT_EQ(run({"new", album}).code, 0);
  ASSERT_EQ(run({"add", album, "Trip", at("a.jpg")}).code, 0);
  ASSERT_EQ(run({"new", other}).code, 0);
  ASSERT_EQ(run({"add", other, "More", at("a.jpg")}).code, 0);
  std::string before = bytes(album);
  constexpr uid_t NOBODY = 65534;
  // The folder is the other user's (a save may write there); the album file stays root's 0644.
  ASSERT_EQ(chown(folder.c_str(), NOBODY, NOBODY), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const std::vector<std::vector<std::string>> lines = {
      {"caption", album, "Trip", "1", "sea"},
      {"rename", album, "Trip", "Journey"},
      {"add", album, "Trip", at("a.jpg")},
      {"sort", album},
      {"chpath", album, at("elsewhere")},
      {"merge", album, other},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(90);
      _exit(run(lines[i]).code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << lines[i][0];
    EXPECT_EQ(WEXITSTATUS(status), ALBUM_NOT_SAVEABLE) << lines[i][0];
    EXPECT_EQ(bytes(album), before) << lines[i][0];
  }
}

// Another program's hold on the album's folder (a save stopped inside its replacement holds
// it) makes a command wait a few seconds, not for ever; it then refuses as for another
// program's open, with the same exit code, and the album stays as it was.
TEST_F(SaveRefusalsTest, AFolderAnotherProgramHoldsIsWaitedForABoundedTime) {
  std::string album = at("held.alb");
  ASSERT_EQ(run({"new", album}).code, 0);
  writeJpeg(at("a.jpg"), 1);
  ASSERT_EQ(run({"add", album, "Trip", at("a.jpg")}).code, 0);
  std::string before = bytes(album);
  int folder = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(flock(folder, LOCK_EX), 0);  // as a save's hold of the folder
  Ran r = run({"caption", album, "Trip", "1", "sea"});
  close(folder);
  EXPECT_EQ(r.code, ALBUM_NOT_SAVEABLE) << r.err;
  EXPECT_NE(r.err.find("another program"), std::string::npos) << r.err;
  EXPECT_EQ(bytes(album), before);
}

}  // namespace
