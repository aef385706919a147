// Two programs and one album: while one holds it open, the other cannot write it, says that
// another program has the album open, and nothing is lost.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "vellumoire/album.h"
#include "cli/command.h"
#include "cli/session.h"
#include "tests/albumfile/fixture.h"

namespace {

using testing_support::AlbumBuilder;

using albumtest::Opened;
using albumtest::readBytes;
using albumtest::TempDir;

// Another program holding the album: a child process that opens it (and, when asked, saves
// it in place first, after which it holds the file for reading only), then waits until told
// to quit.
class OtherProgram {
 public:
  OtherProgram(const std::string& libName, bool saveFirst) {
    int ready[2], quit[2];
    if (::pipe(ready) != 0 || ::pipe(quit) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(quit[1]);
      char answer = 'n';
      {
        Opened opened(libName);
        bool ok = opened.status == ALBUM_OK;
        if (ok && saveFirst) ok = opened.album->save(0, opened.album->fileName, 0) == ALBUM_OK;
        answer = ok ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        char c;
        (void)!::read(quit[0], &c, 1);
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(quit[0]);
    quit_ = quit[1];
    char answer = 'n';
    ready_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~OtherProgram() {
    ::close(quit_);
    int status;
    ::waitpid(pid_, &status, 0);
  }
  bool ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  int quit_ = -1;
  bool ready_ = false;
};

const testing_support::AlbumShape kTrip = {{"Beach", {{"b.jpg", "Sand"}}}};

TEST(TwoPrograms, WhileTheOtherHoldsTheAlbumForWritingItCannotBeOpened) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("trip.alb")), ALBUM_OK);
  const std::string before = readBytes(dir.host("trip.alb"));
  OtherProgram other(dir.lib("trip.alb"), false);
  ASSERT_TRUE(other.ready());

  cli::OpenAlbum mine;
  EXPECT_EQ(mine.open(dir.lib("trip.alb")), ALBUM_CANNOT_OPEN);
  std::string words = app::statusWords(ALBUM_CANNOT_OPEN, dir.lib("trip.alb"));
  EXPECT_NE(words.find("another program has the album open"), std::string::npos) << words;
  std::ostringstream out, err;
  cli::Context context{out, err, false, "test"};
  EXPECT_EQ(mine.save(context), ALBUM_NOT_SAVED);
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
}

TEST(TwoPrograms, WhileTheOtherHoldsTheAlbumForReadingItsSaveInPlaceIsRefused) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder(kTrip).files(dir).save(dir.lib("trip.alb")), ALBUM_OK);
  OtherProgram other(dir.lib("trip.alb"), true);
  ASSERT_TRUE(other.ready());
  const std::string before = readBytes(dir.host("trip.alb"));

  cli::OpenAlbum mine;
  ASSERT_EQ(mine.open(dir.lib("trip.alb")), ALBUM_OK);
  EXPECT_EQ(mine.album()->writable, 0);
  EXPECT_EQ(mine.readOnlyReason(), "another program has the album open");
  std::ostringstream out, err;
  cli::Context context{out, err, false, "test"};
  EXPECT_EQ(mine.save(context), ALBUM_NOT_SAVEABLE);
  EXPECT_NE(err.str().find("another program has the album open"), std::string::npos)
      << err.str();
  // A save under another spelling of the same file is refused by its admission test.
  std::string other_spelling = dir.lib(".\\trip.alb");
  EXPECT_EQ(mine.album()->save(0, other_spelling.c_str(), 1), ALBUM_NOT_SAVEABLE);
  EXPECT_EQ(readBytes(dir.host("trip.alb")), before);
}

}  // namespace
