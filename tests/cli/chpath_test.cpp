// album chpath on a host that tells letter case apart: Trip and TRIP are two folders, the new
// folder is kept as typed, a rewrite that would give two pictures one path is refused before
// anything changes, and without --from the album's common folder moves with its whole tree.

#include <map>

#include "app/edit.h"
#include "app/text.h"
#include "tests/cli/cli_fixture.h"

namespace {

class ChpathTest : public CliTest {
 protected:
  // Tab name -> the stored path of each picture, as UTF-8 with '/'.
  static std::map<std::string, std::vector<std::string>> stored(const std::string& album) {
    cli::OpenAlbum open;
    EXPECT_EQ(open.open(album), 0);
    std::map<std::string, std::vector<std::string>> out;
    CAN* tabs = open.album()->getCurrentTabCan();
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
      auto* tab = static_cast<TTab*>(tabs->at(i));
      auto& paths = out[app::tabNameOf(*tab)];
      for (int j = 0; j < tab->getCan()->count(); ++j) {
        char path[PATH_TEXT_SIZE];
        static_cast<TItem*>(tab->getCan()->at(j))->getPath(path, sizeof path);
        std::string text = app::utf8(path);
        for (char& c : text)
          if (c == '\\') c = '/';
        paths.push_back(text);
      }
    }
    return out;
  }

  // Trip/a.jpg in tab Red and TRIP/a.jpg, another picture, in tab Blue.
  std::string tripAndTRIP() {
    fs::create_directories(dir_ / "case/Trip");
    fs::create_directories(dir_ / "case/TRIP");
    writeJpeg(at("case/Trip/a.jpg"), 1);
    writeJpeg(at("case/TRIP/a.jpg"), 2);
    std::string album = newAlbum("case.alb");
    EXPECT_EQ(run({"add", album, "Red", at("case/Trip/a.jpg")}).code, 0);
    EXPECT_EQ(run({"add", album, "Blue", at("case/TRIP/a.jpg")}).code, 0);
    return album;
  }
};

// A folder whose name another's only begins is a folder of its own: Trip moves, Trips stays
// (before, the rewrite of Trip was refused as one that "would also rewrite" Trips).
TEST_F(ChpathTest, AFolderMovesWithoutTheOneItsNameBegins) {
  fs::create_directories(dir_ / "x/Trip/day 1");
  fs::create_directories(dir_ / "x/Trips");
  writeJpeg(at("x/Trip/day 1/a.jpg"), 1);
  writeJpeg(at("x/Trips/b.jpg"), 2);
  std::string album = newAlbum("trips.alb");
  ASSERT_EQ(run({"add", album, "One", at("x/Trip/day 1/a.jpg")}).code, 0);
  ASSERT_EQ(run({"add", album, "Two", at("x/Trips/b.jpg")}).code, 0);
  Ran r = run({"chpath", album, at("moved"), "--from", at("x/Trip")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("1 of 2 picture paths changed"), std::string::npos) << r.out;
  auto paths = stored(album);
  EXPECT_EQ(paths["One"], std::vector<std::string>{at("moved/day 1/a.jpg")});
  EXPECT_EQ(paths["Two"], std::vector<std::string>{at("x/Trips/b.jpg")});
}

TEST_F(ChpathTest, TripAndTRIPStayApartThroughEveryRewrite) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after "chpath ALBUM"
    int code;
    const char* says;  // on standard output when 0, else on standard error
    const char* red;   // Red's picture afterwards, under the test's folder
    const char* blue;
  } cases[] = {
      {"Trip alone moves, to the folder as typed", {"case/Moved", "--from", "case/Trip"}, 0,
       "1 of 2 picture paths changed", "case/Moved/a.jpg", "case/TRIP/a.jpg"},
      {"TRIP alone moves", {"case/Other", "--from", "case/TRIP"}, 0, "1 of 2 picture paths changed",
       "case/Trip/a.jpg", "case/Other/a.jpg"},
      {"Trip onto itself changes nothing", {"case/Trip", "--from", "case/Trip"}, 0,
       "0 of 2 picture paths changed", "case/Trip/a.jpg", "case/TRIP/a.jpg"},
      {"Trip onto TRIP would give two pictures one path", {"case/TRIP", "--from", "case/Trip"}, 64,
       "two different pictures one path", "case/Trip/a.jpg", "case/TRIP/a.jpg"},
      {"trip names two folders", {"case/Moved", "--from", "case/trip"}, 64,
       "differ only in letter case", "case/Trip/a.jpg", "case/TRIP/a.jpg"},
      {"flattening would give the two a.jpg one path", {"case/Flat", "--flatten"}, 64,
       "two different pictures one path", "case/Trip/a.jpg", "case/TRIP/a.jpg"},
      {"the common folder moves with both inside", {"moved"}, 0, "2 of 2 picture paths changed",
       "moved/Trip/a.jpg", "moved/TRIP/a.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "case");
    fs::remove(dir_ / "case.alb");
    std::string album = tripAndTRIP();
    std::string before = bytes(album);
    std::vector<std::string> args = {"chpath", album};
    for (const std::string& a : c.args) args.push_back(a.rfind("--", 0) == 0 ? a : at(a));
    Ran r = run(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE((c.code == 0 ? r.out : r.err).find(c.says), std::string::npos) << r.out << r.err;
    if (c.code != 0) {
      EXPECT_EQ(bytes(album), before);
    }
    auto paths = stored(album);
    EXPECT_EQ(paths["Red"], std::vector<std::string>{at(c.red)});
    EXPECT_EQ(paths["Blue"], std::vector<std::string>{at(c.blue)});
  }
}

TEST_F(ChpathTest, WithoutFromTheCommonFolderMovesWithItsTree) {
  for (const char* d : {"photos/2023/Rome", "photos/2024/Oslo/day 2"}) fs::create_directories(dir_ / d);
  writeJpeg(at("photos/2023/Rome/a.jpg"), 1);
  writeJpeg(at("photos/2024/Oslo/day 2/b.jpg"), 2);
  std::string album = newAlbum();
  ASSERT_EQ(run({"import", album, at("photos")}).code, 0);

  // A dry run says what would become of each folder and changes nothing.
  std::string before = bytes(album);
  Ran dry = run({"chpath", album, at("media/photos"), "--dry-run"});
  ASSERT_EQ(dry.code, 0) << dry.err;
  EXPECT_EQ(dry.out, at("photos/2023/Rome") + " -> " + at("media/photos/2023/Rome") + "\n" +
                         at("photos/2024/Oslo/day 2") + " -> " + at("media/photos/2024/Oslo/day 2") + "\n" +
                         album + ": 2 of 2 picture paths would change; nothing was changed\n");
  EXPECT_EQ(bytes(album), before);

  // The library moved, the album follows with its sub-folders.
  fs::create_directories(dir_ / "media");
  fs::rename(dir_ / "photos", dir_ / "media/photos");
  Ran r = run({"chpath", album, at("media/photos")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, album + ": 2 of 2 picture paths changed; 2 of 2 found on disk\n");
  auto paths = stored(album);
  EXPECT_EQ(paths["2023"], std::vector<std::string>{at("media/photos/2023/Rome/a.jpg")});
  EXPECT_EQ(paths["2024"], std::vector<std::string>{at("media/photos/2024/Oslo/day 2/b.jpg")});
  EXPECT_EQ(run({"check", album}).code, 0);

  // --flatten is the rewrite that puts every picture into one folder.
  r = run({"chpath", album, at("flat"), "--flatten"});
  ASSERT_EQ(r.code, 0) << r.err;
  paths = stored(album);
  EXPECT_EQ(paths["2023"], std::vector<std::string>{at("flat/a.jpg")});
  EXPECT_EQ(paths["2024"], std::vector<std::string>{at("flat/b.jpg")});
  EXPECT_NE(r.out.find("0 of 2 found on disk"), std::string::npos) << r.out;

  // A --from that no picture lies in is said, and the album is left as it was.
  before = bytes(album);
  r = run({"chpath", album, at("elsewhere"), "--from", at("photos")});
  EXPECT_EQ(r.code, 64);
  EXPECT_NE(r.err.find("no picture of " + album + " lies in " + at("photos")), std::string::npos) << r.err;
  EXPECT_EQ(bytes(album), before);
}

}  // namespace
