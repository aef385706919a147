// album check: missing pictures by folder, the chpath line that points a moved folder's album
// at it, and the exit code scripts test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "cli/command.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Outcome = testing_support::ProgramRun;
constexpr auto album = testing_support::runAlbum;

class Check : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(ALBUM_SOURCE_DIR) / "samples/pictures/summer", dir_ / "pictures",
             fs::copy_options::recursive);
    albumFile_ = (dir_ / "trip.alb").string();
    ASSERT_EQ(album({"new", albumFile_}).code, 0);
    ASSERT_EQ(album({"import", albumFile_, (dir_ / "pictures").string()}).code, 0);
  }
  // Short: an album path and its temporary file's path hold at most 79 characters.
  testing_support::TempFolder folder_{"alc-"};
  fs::path dir_{folder_.host()};
  std::string albumFile_;
};

TEST_F(Check, EveryPictureFoundExitsZero) {
  Outcome o = album({"check", albumFile_});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("All 7 pictures"), std::string::npos) << o.out;
}

// An album of no picture and one of a single picture: the summary says so in words that fit.
TEST_F(Check, TheSummaryFitsAnAlbumOfNoneOrOnePicture) {
  std::string none = (dir_ / "none.alb").string(), one = (dir_ / "one.alb").string();
  ASSERT_EQ(album({"new", none}).code, 0);
  ASSERT_EQ(album({"new", one}).code, 0);
  ASSERT_EQ(album({"add", one, "Beach", (dir_ / "pictures/Beach/IMG_0101.JPG").string()}).code, 0);
  const std::pair<std::string, std::string> cases[] = {
      {none, none + " holds no pictures.\n"},
      {one, "The one picture of " + one + " was found.\n"},
  };
  for (const auto& [file, says] : cases) {
    Outcome o = album({"check", file});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, says);
  }
}

// Pictures found whose content cannot be decoded whole: a JPEG cut short and one garbled in
// its middle are named with their reason, and the check fails.
TEST_F(Check, DamagedPicturesAreToldWithTheirReason) {
  fs::path beach = dir_ / "pictures/Beach/IMG_0101.JPG", travel = dir_ / "pictures/Travel/IMG_0201.JPG";
  std::string data;
  {
    std::ifstream in(beach, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(data.size(), 1000u);
  std::ofstream(beach, std::ios::binary | std::ios::trunc) << data.substr(0, data.size() / 2);  // cut
  {
    std::ifstream in(travel, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (std::size_t i = data.size() / 2; i < data.size() / 2 + 64; ++i) data[i] = static_cast<char>(0xFF);  // garbled
  std::ofstream(travel, std::ios::binary | std::ios::trunc) << data;
  Outcome o = album({"check", albumFile_});
  EXPECT_EQ(o.code, 1) << o.out << o.err;
  EXPECT_NE(o.out.find(beach.string() + ": the JPEG picture is damaged"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(travel.string() + ": the JPEG picture"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("2 of 7 pictures are damaged."), std::string::npos) << o.out;
}

// One damaged picture among the found: the summary counts it among all of them ("1 of 7
// pictures"), with the verb for one.
TEST_F(Check, OneDamagedPictureIsCountedAmongThemAll) {
  fs::path beach = dir_ / "pictures/Beach/IMG_0101.JPG";
  std::string data;
  {
    std::ifstream in(beach, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(data.size(), 1000u);
  std::ofstream(beach, std::ios::binary | std::ios::trunc) << data.substr(0, data.size() / 2);
  Outcome o = album({"check", albumFile_});
  EXPECT_EQ(o.code, 1) << o.out << o.err;
  EXPECT_NE(o.out.find("1 of 7 pictures is damaged."), std::string::npos) << o.out;
}

TEST_F(Check, AMovedFolderGetsTheChpathLineThatMendsIt) {
  fs::rename(dir_ / "pictures", dir_ / "moved");
  Outcome o = album({"check", albumFile_});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("7 of 7 pictures cannot be found."), std::string::npos) << o.out;
  std::string line = "album chpath " + albumFile_ + " " + (dir_ / "moved").string() + " --from " +
                     (dir_ / "pictures").string();
  ASSERT_NE(o.out.find(line), std::string::npos) << o.out;

  Outcome mend = album({"chpath", albumFile_, (dir_ / "moved").string(), "--from",
                        (dir_ / "pictures").string()});
  ASSERT_EQ(mend.code, 0) << mend.err;
  EXPECT_EQ(album({"check", albumFile_}).code, 0);
}

// Folder layouts after pictures moved, and the chpath lines check suggests for them. A line
// may only change folders whose pictures are all missing, each to where its files are now;
// once the lines are run, every picture they were for is found and none that was found is
// lost. Paths are below the album's folder; a move to "" deletes.
struct Layout {
  const char* name;
  std::vector<std::pair<std::string, std::string>> moves;
  std::vector<std::pair<std::string, std::string>> lines;  // (--from, NEWPATH)
  int missingAfter;  // pictures still missing once the lines are run
};

void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

class CheckLayout : public Check, public ::testing::WithParamInterface<Layout> {};

TEST_P(CheckLayout, SuggestsOnlyRewritesThatLeaveFoundPicturesAlone) {
  const Layout& layout = GetParam();
  for (const auto& [from, to] : layout.moves) {
    if (to.empty()) {
      fs::remove_all(dir_ / from);
      continue;
    }
    fs::create_directories((dir_ / to).parent_path());
    fs::rename(dir_ / from, dir_ / to);
  }
  Outcome o = album({"check", albumFile_});
  EXPECT_EQ(o.code, 1) << o.err;
  std::vector<std::string> printed, expected;
  std::istringstream out(o.out);
  for (std::string line; std::getline(out, line);)
    if (line.rfind("  album chpath ", 0) == 0) printed.push_back(line);
  for (const auto& [from, to] : layout.lines)
    expected.push_back("  album chpath " + albumFile_ + " " + (dir_ / to).string() + " --from " +
                       (dir_ / from).string());
  std::sort(printed.begin(), printed.end());
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(printed, expected) << o.out;

  for (const auto& [from, to] : layout.lines) {
    Outcome mend = album({"chpath", albumFile_, (dir_ / to).string(), "--from", (dir_ / from).string()});
    ASSERT_EQ(mend.code, 0) << mend.err;
  }
  Outcome after = album({"check", albumFile_});
  if (layout.missingAfter == 0) {
    EXPECT_EQ(after.code, 0) << after.out;
  } else {
    EXPECT_NE(after.out.find(std::to_string(layout.missingAfter) + " of 7 pictures cannot be found."),
              std::string::npos)
        << after.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CheckLayout,
    ::testing::Values(
        Layout{"SiblingFolderStays",
               {{"pictures/Beach", "moved/Beach"}},
               {{"pictures/Beach", "moved/Beach"}},
               0},
        Layout{"SeveralFoldersMovedOneStays",
               {{"pictures/Beach", "moved/Beach"}, {"pictures/Travel", "moved/Travel"}},
               {{"pictures/Beach", "moved/Beach"}, {"pictures/Travel", "moved/Travel"}},
               0},
        Layout{"NestedFoldersMovedTogether",
               {{"pictures", "archive/summer"}},
               {{"pictures", "archive/summer"}},
               0},
        Layout{"NestedFoldersStay",
               {{"pictures/IMG_0001.JPG", "elsewhere/IMG_0001.JPG"}},
               {},
               1},
        Layout{"PartOfAFolderMoved",
               {{"pictures/Beach/IMG_0101.JPG", "moved/Beach/IMG_0101.JPG"}},
               {},
               1},
        Layout{"NothingFound", {{"pictures/Beach", ""}}, {}, 3}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST_F(Check, MissingFilesWithNowhereToPointListNoChpathLine) {
  fs::remove(dir_ / "pictures" / "Beach" / "IMG_0101.JPG");
  Outcome o = album({"check", albumFile_});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("IMG_0101.JPG"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("album chpath"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("1 of 7 pictures cannot be found."), std::string::npos) << o.out;
}

TEST_F(Check, AnAlbumThatCannotBeReadGivesItsStatus) {
  Outcome o = album({"check", (dir_ / "none.alb").string()});
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.err.find("cannot be opened"), std::string::npos) << o.err;
}

TEST_F(Check, AFileReplacedByOneThatIsNoPictureIsListed) {
  // A picture file overwritten by a text, and another by a picture of another format under
  // the same name: only the first is no picture any more.
  std::ofstream(dir_ / "pictures" / "Beach" / "IMG_0101.JPG") << "not a picture";
  fs::copy_file(dir_ / "pictures" / "Travel" / "IMG_0203.GIF", dir_ / "pictures" / "Beach" / "IMG_0102.JPG",
                fs::copy_options::overwrite_existing);
  Outcome o = album({"check", albumFile_});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("Not pictures any more (by their content):\n  " +
                       (dir_ / "pictures" / "Beach" / "IMG_0101.JPG").string() + "\n"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(o.out.find("IMG_0102"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("1 of 7 picture files are no pictures."), std::string::npos) << o.out;
}

}  // namespace

namespace {

// A folder moved inside the photo tree, away from the album's folder: found below the nearest
// folder that still exists above the missing one, or below a folder named with --search; and
// where nothing is found, the check says where it looked.
TEST_F(Check, LooksBelowTheNearestExistingFolderAndWhereItIsTold) {
  // The album elsewhere, the pictures moved within their own tree.
  fs::create_directories(dir_ / "albums");
  std::string moved = (dir_ / "albums/trip.alb").string();
  fs::rename(albumFile_, moved);
  fs::create_directories(dir_ / "pictures/old");
  fs::rename(dir_ / "pictures/Beach", dir_ / "pictures/old/Beach");
  Outcome o = album({"check", moved});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("their files are in " + (dir_ / "pictures/old/Beach").string()), std::string::npos) << o.out;

  // Moved out of every place looked in by default: --search names where.
  fs::create_directories(dir_ / "far");
  fs::rename(dir_ / "pictures/old/Beach", dir_ / "far/Beach");
  fs::remove_all(dir_ / "pictures");
  o = album({"check", moved});
  EXPECT_NE(o.out.find("Looked for the missing files below " + (dir_ / "albums").string()), std::string::npos) << o.out;
  o = album({"check", moved, "--search", (dir_ / "far").string()});
  EXPECT_NE(o.out.find("their files are in " + (dir_ / "far/Beach").string()), std::string::npos) << o.out;
}

}  // namespace
