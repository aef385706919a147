// album check: missing pictures by folder, the chpath line that points a moved folder's album
// at it, and the exit code scripts test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
