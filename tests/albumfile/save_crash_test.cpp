// A save stopped dead at each of its file calls in turn (the process ends there, as at a
// power cut for everything not yet handed to the file system): afterwards the target opens
// and holds the old album or the new one, never anything else.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "vellumoire/album.h"
#include "vellumoire/platform/files.h"
#include "tests/albumfile/fixture.h"
#include "tests/support/fault_env.h"

namespace {

using albumtest::Opened;
using albumtest::readBytes;
using albumtest::TempDir;
using albumtest::writeBytes;

constexpr int CRASHED = 77;  // the exit status of a process stopped at a file call

TEST(SaveCrash, AfterAStopAtAnyFileCallTheTargetHoldsTheOldOrTheNewAlbum) {
  struct Kind {
    const char* what;
    bool merge;
  } kinds[] = {{"save", false}, {"saveMerge", true}};
  for (const Kind& kind : kinds) {
    TempDir dir;
    albumtest::writeAlbum(dir, "trip.alb", {{"Beach", {{"b.jpg", "Sand"}}}, {"Travel", {}}});
    writeBytes(dir.host("s.jpg"), "picture s");
    const std::string original = readBytes(dir.host("trip.alb"));
    const std::vector<std::string> oldNames = {"Beach", "Travel"};
    const std::vector<std::string> newNames = {"Beach", "Travel", "Snow"};
    int crashes = 0;
    for (long n = 1;; ++n) {
      writeBytes(dir.host("trip.alb"), original);
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int status = -1;
        {
          Opened opened(dir.lib("trip.alb"));
          albumtest::addTabs(dir, *opened.album, {{"Snow", {{"s.jpg", "Ski"}}}});
          testing_support::resetFaults();
          testing_support::crashAtFileCall(n);
          status = kind.merge ? opened.album->saveMerge(opened.album->fileName, 0, 1)
                              : opened.album->save(0, opened.album->fileName, 0);
        }
        ::_exit(status == ALBUM_OK ? 0 : 1);
      }
      int wstatus = 0;
      ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
      ASSERT_TRUE(WIFEXITED(wstatus));
      int code = WEXITSTATUS(wstatus);
      SCOPED_TRACE(std::string(kind.what) + ", stopped at call " + std::to_string(n));
      Opened after(dir.lib("trip.alb"));
      EXPECT_EQ(after.status, ALBUM_OK);
      std::vector<std::string> names = albumtest::tabNames(*after.album);
      EXPECT_TRUE(names == oldNames || names == newNames);
      if (code != CRASHED) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(names, newNames);
        break;
      }
      ++crashes;
    }
    EXPECT_GT(crashes, 3) << kind.what;
  }
}

}  // namespace
