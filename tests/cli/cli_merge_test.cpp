// The merge and chpath commands of the album program, run in-process on albums of the
// sample photographs.

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>
#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/command.h"
#include "tests/support/run_program.h"
#include "vellumoire/platform/files.h"
#include "tests/merge/album_fixture.h"

namespace {

using testing_support::AlbumBuilder;

namespace fs = std::filesystem;

using Result = testing_support::ProgramRun;
constexpr auto album = testing_support::runAlbum;

// The bytes of a file as the program finds it: an album the library's save created is named in
// upper case on the host, and `summer` names it as it was asked for.
std::string contentOf(const std::string& hostPath) {
  std::ifstream in(fixture::hostOf(fixture::libraryPath(hostPath)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sample photographs copied into the test's directory, and an album of each folder:
// its own pictures in a tab named after the folder, each subfolder in a tab of its own.
class CliMerge : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(ALBUM_SOURCE_DIR) / "samples" / "pictures", dir.host("pictures"),
             fs::copy_options::recursive);
    summer = writeFolderAlbum("summer");
    winter = writeFolderAlbum("winter");
  }

  std::string writeFolderAlbum(const std::string& folder) {
    testing_support::AlbumShape shape;
    fs::path root = dir.host("pictures/" + folder);
    std::vector<fs::path> entries(fs::directory_iterator(root), fs::directory_iterator{});
    std::sort(entries.begin(), entries.end());
    testing_support::TabShape own{folder, {}};
    for (const fs::path& e : entries) {
      if (fs::is_directory(e)) {
        testing_support::TabShape tab{e.filename().string(), {}};
        std::vector<fs::path> files(fs::directory_iterator(e), fs::directory_iterator{});
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) tab.pictures.push_back({fixture::libraryPath(f.string()), ""});
        shape.push_back(tab);
      } else {
        own.pictures.push_back({fixture::libraryPath(e.string()), ""});
      }
    }
    shape.insert(shape.begin(), own);
    std::string path = dir.host(folder + ".alb");
    EXPECT_EQ(AlbumBuilder(shape).saveMerge(fixture::libraryPath(path)), ALBUM_OK);
    return path;
  }

  std::vector<fixture::TabView> contents(const std::string& hostPath, int& status) {
    return fixture::readBack(fixture::libraryPath(hostPath), status);
  }

  fixture::TempDir dir;
  std::string summer, winter;
};

TEST_F(CliMerge, TwoAlbumsWithPicturesInCommonMergeIntoAThird) {
  std::string all = dir.host("all.alb");
  Result r = album({"merge", all, summer, winter});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, all + ": 5 tabs, 11 pictures\n");
  int status;
  std::vector<std::pair<std::string, std::size_t>> tabs;
  for (const fixture::TabView& tab : contents(all, status)) tabs.push_back({tab.name, tab.pictures.size()});
  // Travel and TRAVEL are one tab; the photograph both hold is in it once.
  EXPECT_EQ(tabs, (std::vector<std::pair<std::string, std::size_t>>{
                      {"summer", 1}, {"Beach", 3}, {"Travel", 4}, {"winter", 1}, {"Snow", 2}}));
}

TEST_F(CliMerge, TargetThatIsNoAlbumIsReplacedOnlyWithForce) {
  std::string target = dir.host("notes.alb");
  std::ofstream(target) << "my notes, which are no album at all, but more than seventy bytes of text";
  Result refused = album({"merge", target, summer});
  EXPECT_EQ(refused.code, ALBUM_BAD_SIGNATURE);
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  EXPECT_EQ(contentOf(target), "my notes, which are no album at all, but more than seventy bytes of text");

  Result forced = album({"merge", "--force", target, summer});
  EXPECT_EQ(forced.code, 0) << forced.err;
  int status;
  EXPECT_FALSE(contents(target, status).empty());
  EXPECT_EQ(status, ALBUM_OK);
}

TEST_F(CliMerge, DamagedAlbumIsReplacedOnlyWithForce) {
  std::string target = dir.host("damaged.alb");
  std::string bytes = contentOf(summer);
  std::ofstream(target, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  EXPECT_EQ(album({"merge", target, winter}).code, ALBUM_READ_ERROR);
  EXPECT_EQ(contentOf(target), bytes.substr(0, bytes.size() / 2));
  Result forced = album({"merge", "--force", target, winter});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_NE(forced.err.find("replaced by the merge"), std::string::npos) << forced.err;
  int status;
  EXPECT_EQ(contents(target, status), contents(winter, status));
  EXPECT_EQ(status, ALBUM_OK);
}

// An empty file holds no album (an interrupted save of a new target leaves one): the merge
// is made there as into a new album, without --force; when the merge fails it stays empty.
TEST_F(CliMerge, EmptyTargetIsMadeAsANewAlbum) {
  std::string target = dir.host("empty.alb");
  std::ofstream(target, std::ios::binary).flush();
  Result failed = album({"merge", target, dir.host("missing.alb")});
  EXPECT_EQ(failed.code, ALBUM_CANNOT_OPEN) << failed.err;
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(contentOf(target), "");

  Result r = album({"merge", target, winter});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  int status;
  EXPECT_EQ(contents(target, status), contents(winter, status));
  EXPECT_EQ(status, ALBUM_OK);
}

// A target that --force replaces is kept, byte for byte, until the merge has succeeded; a
// merge that fails leaves it as it was, says so, and leaves no file of its own behind.
TEST_F(CliMerge, ForcedTargetIsKeptWhenTheMergeFails) {
  std::string bytes = contentOf(summer);
  struct Case {
    const char* what;
    std::string content;
  } targets[] = {
      {"a damaged album", bytes.substr(0, bytes.size() / 2)},
      {"no album at all", "my notes, which are no album at all, but more than seventy bytes of text"},
  };
  for (const Case& c : targets) {
    for (const std::vector<std::string>& sources :
         {std::vector<std::string>{dir.host("missing.alb")},
          std::vector<std::string>{winter, dir.host("missing.alb")}}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(sources.size()) + " sources");
      std::string target = dir.host("target.alb");
      std::ofstream(target, std::ios::binary) << c.content;
      std::vector<std::string> args = {"merge", "--force", target};
      args.insert(args.end(), sources.begin(), sources.end());
      std::vector<fs::path> before(fs::directory_iterator(dir.host("")), fs::directory_iterator{});
      Result r = album(args);
      EXPECT_EQ(r.code, ALBUM_CANNOT_OPEN) << r.err;
      EXPECT_EQ(contentOf(target), c.content);
      EXPECT_NE(r.err.find(dir.host("missing.alb")), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(target + " is left as it was"), std::string::npos) << r.err;
      std::vector<fs::path> after(fs::directory_iterator(dir.host("")), fs::directory_iterator{});
      std::sort(before.begin(), before.end());
      std::sort(after.begin(), after.end());
      EXPECT_EQ(after, before) << "a file of the merge was left behind";
    }
  }
}

TEST_F(CliMerge, ErrorsNameTheirFile) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::string named;
  } cases[] = {
      {"a missing source", {"merge", dir.host("out.alb"), summer, dir.host("missing.alb")},
       ALBUM_CANNOT_OPEN, dir.host("missing.alb")},
      {"the target among the sources", {"merge", summer, winter, summer}, cli::EXIT_USAGE, summer},
  };
  for (const Case& c : cases) {
    Result r = album(c.args);
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.what << "\n" << r.err;
  }
}

// --picture-path and chpath take host directories as typed (chpath stores them so; the
// library upper-cases the merge's), and the pictures are still found.
TEST_F(CliMerge, NewPicturePathsStillReachThePictures) {
  fs::rename(dir.host("pictures/winter/Snow"), dir.host("moved"));
  std::string snow = dir.host("snow.alb");
  ASSERT_EQ(album({"merge", snow, winter}).code, 0);

  Result r = album({"chpath", snow, dir.host("moved") + "/", "--from", dir.host("pictures/winter/Snow")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, snow + ": 2 of 5 picture paths changed; 5 of 5 found on disk\n");
  int status;
  for (const fixture::TabView& tab : contents(snow, status))
    for (const fixture::PictureView& p : tab.pictures)
      EXPECT_TRUE(platform::fileExists(p.path.c_str())) << p.path;

  std::string flat = dir.host("flat.alb");
  fs::create_directories(dir.host("flat"));
  for (const char* f : {"IMG_0101.JPG", "IMG_0102.JPG", "IMG_0103.PNG"})
    fs::copy_file(dir.host(std::string("pictures/summer/Beach/") + f), dir.host(std::string("flat/") + f));
  std::string beach = dir.host("beach.alb");
  ASSERT_EQ(AlbumBuilder()
                .tab("Beach")
                .picture(fixture::libraryPath(dir.host("pictures/summer/Beach/IMG_0101.JPG")))
                .picture(fixture::libraryPath(dir.host("pictures/summer/Beach/IMG_0103.PNG")))
                .saveMerge(fixture::libraryPath(beach)),
            ALBUM_OK);
  ASSERT_EQ(album({"merge", flat, beach, "--picture-path", dir.host("flat")}).code, 0);
  for (const fixture::TabView& tab : contents(flat, status)) {
    ASSERT_EQ(tab.pictures.size(), 2u);
    for (const fixture::PictureView& p : tab.pictures) {
      EXPECT_TRUE(platform::fileExists(p.path.c_str())) << p.path;
      std::string found;
      EXPECT_TRUE(platform::readHostFile(platform::hostPath(p.path.c_str()), found)) << p.path;
    }
  }
}

// --picture-path keeps each picture's file name: two different pictures of one name would
// both get one path there, so the merge is refused before anything is made. The same file
// under two folders (one key) is one picture there, and merges.
TEST_F(CliMerge, PicturePathRefusesToGiveTwoPicturesOnePath) {
  fs::create_directories(dir.host("other"));
  fs::copy_file(dir.host("pictures/winter/IMG_0002.JPG"), dir.host("other/IMG_0001.JPG"));
  fs::create_directories(dir.host("copy"));
  fs::copy_file(dir.host("pictures/summer/IMG_0001.JPG"), dir.host("copy/IMG_0001.JPG"));
  std::string first = dir.host("first.alb");
  ASSERT_EQ(AlbumBuilder()
                .tab("A")
                .picture(fixture::libraryPath(dir.host("pictures/summer/IMG_0001.JPG")))
                .saveMerge(fixture::libraryPath(first)),
            ALBUM_OK);
  struct Case {
    const char* what;
    const char* second;  // the second source's picture
    int code;
  } cases[] = {
      {"another picture of that name", "other/IMG_0001.JPG", 64},
      {"the same file in another folder", "copy/IMG_0001.JPG", 0},
  };
  for (const Case& c : cases) {
    std::string second = dir.host("second.alb"), target = dir.host("flat.alb");
    fs::remove(second);
    fs::remove(target);
    ASSERT_EQ(AlbumBuilder()
                  .tab("B")
                  .picture(fixture::libraryPath(dir.host(c.second)))
                  .saveMerge(fixture::libraryPath(second)),
              ALBUM_OK);
    Result r = album({"merge", target, first, second, "--picture-path", dir.host("flat")});
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
    if (c.code == 0) continue;
    EXPECT_NE(r.err.find("would give two different pictures one path"), std::string::npos)
        << c.what << "\n" << r.err;
    EXPECT_FALSE(fs::exists(target)) << c.what;
  }
}

TEST_F(CliMerge, ChpathRefusals) {
  std::string before = contentOf(summer);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
  } cases[] = {
      // A rewrite of ...\summer\Trav would catch ...\summer\Travel too.
      {"an old path that is only the beginning of a directory name",
       {"chpath", summer, dir.host("elsewhere"), "--from", dir.host("pictures/summer/Trav")},
       cli::EXIT_USAGE},
      {"no album", {"chpath", dir.host("missing.alb"), dir.host("elsewhere")}, ALBUM_CANNOT_OPEN},
      // Short enough itself, but the directories below the old one would outgrow 255.
      {"a new path that makes a directory too long",
       {"chpath", summer, "/" + std::string(250, 'x'), "--from", dir.host("pictures")},
       cli::EXIT_USAGE},
  };
  for (const Case& c : cases) {
    Result r = album(c.args);
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
    EXPECT_FALSE(r.err.empty()) << c.what;
  }
  EXPECT_EQ(contentOf(summer), before);
}

// The commands that only read open an album another program holds for reading, without a
// claim of their own (the holder denies writing, not reading), and say so first; the holder
// keeps its hold.
TEST_F(CliMerge, ReadingCommandsReadAnAlbumAnotherProgramHolds) {
  std::string before = contentOf(summer);
  platform::FileHandle held = platform::fileOpen(fixture::libraryPath(summer).c_str(), 0x22);
  ASSERT_NE(held, platform::NO_FILE);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;  // on standard output
  } cases[] = {
      {"show", {"show", summer}, "writable: no (another program has the album open)"},
      {"check", {"check", summer}, "pictures of"},
      {"print", {"print", summer, dir.host("held.pdf")}, "held.pdf"},
  };
  for (const Case& c : cases) {
    Result r = album(c.args);
    EXPECT_EQ(r.code, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.rfind("album " + std::string(c.what) + ": " + summer + ": another program holds the album", 0), 0u)
        << c.what << ": " << r.err;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.what << ": " << r.out;
  }
  // The hold stands: a command that writes is still refused.
  Result add = album({"rename", summer, "Beach", "Shore"});
  EXPECT_NE(add.code, 0);
  EXPECT_NE(add.err.find("another program has the album open"), std::string::npos) << add.err;
  platform::fileClose(held);
  EXPECT_EQ(contentOf(summer), before);
}

// The refusal of a command that writes names the program that holds the album by its process.
TEST_F(CliMerge, TheRefusalNamesTheHoldersProcess) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::fflush(nullptr);
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    platform::FileHandle held = platform::fileOpen(fixture::libraryPath(summer).c_str(), 0x22);
    char c = held != platform::NO_FILE ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  Result r = album({"rename", summer, "Beach", "Shore"});
  kill(holder, SIGTERM);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("another program has the album open (process " + std::to_string(holder) + ")"),
            std::string::npos)
      << r.err;
}

// An album that another open holds (as another program would) is refused by every command
// in one line that says so, also where the library's status names no cause (a merge or a
// rewrite reports only "not opened"; a save, "not saved").
TEST_F(CliMerge, RefusalsForAnotherProgramSaySo) {
  std::string picture = dir.host("pictures/winter/Snow/IMG_0401.JPG");
  struct Case {
    const char* what;
    unsigned holdMode;
    std::vector<std::string> args;
  } cases[] = {
      {"merge into an album held for writing", 0x22, {"merge", summer, winter}},
      {"merge into an album held for reading", 0x20, {"merge", summer, winter}},
      {"chpath", 0x22, {"chpath", summer, dir.host("elsewhere")}},
      {"add", 0x22, {"add", summer, "Beach", picture}},
      {"add to an album held for reading", 0x20, {"add", summer, "Beach", picture}},
      {"serve", 0x22, {"serve", summer}},
  };
  for (const Case& c : cases) {
    std::string before = contentOf(summer);
    platform::FileHandle held = platform::fileOpen(fixture::libraryPath(summer).c_str(), c.holdMode);
    ASSERT_NE(held, platform::NO_FILE) << c.what;
    Result r = album(c.args);
    platform::fileClose(held);
    EXPECT_NE(r.code, 0) << c.what;
    EXPECT_NE(r.err.find("another program has the album open"), std::string::npos)
        << c.what << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    EXPECT_EQ(contentOf(summer), before) << c.what;
  }
}

}  // namespace

namespace {

// Every command that writes gives one exit code for an album another program holds, whatever
// library call met the refusal (an open, a save in place, a merge's or a rewrite's save).
TEST_F(CliMerge, AnAlbumAnotherProgramHoldsGivesOneCodeInEveryCommand) {
  std::string picture = dir.host("pictures/winter/Snow/IMG_0401.JPG");
  const std::vector<std::vector<std::string>> lines = {
      {"caption", summer, "Beach", "1", "sea"},
      {"rename", summer, "Beach", "Shore"},
      {"rmtab", summer, "Beach", "--yes"},
      {"add", summer, "Beach", picture},
      {"import", summer, dir.host("pictures/winter")},
      {"mv", summer, "Beach", "1", "--to", "Elsewhere"},
      {"cp", summer, "Beach", "1", "--to", "Elsewhere"},
      {"sort", summer},
      {"find", summer, "IMG"},
      {"chpath", summer, dir.host("elsewhere")},
      {"merge", summer, winter},
  };
  for (unsigned holdMode : {0x22u, 0x20u}) {
    for (const std::vector<std::string>& line : lines) {
      std::string what = line[0] + (holdMode == 0x22u ? " (held for writing)" : " (held for reading)");
      std::string before = contentOf(summer);
      platform::FileHandle held =
          platform::fileOpen(fixture::libraryPath(summer).c_str(), holdMode);
      ASSERT_NE(held, platform::NO_FILE) << what;
      Result r = album(line);
      platform::fileClose(held);
      EXPECT_EQ(r.code, ALBUM_NOT_SAVEABLE) << what << ": " << r.err;
      EXPECT_NE(r.err.find("another program"), std::string::npos) << what << ": " << r.err;
      EXPECT_EQ(contentOf(summer), before) << what;
    }
  }
}

}  // namespace
