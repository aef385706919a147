// A folder judged by its open: the real place of the folder and of each entry is what the
// open reached, links followed, whatever the path walked through.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "vellumoire/platform/files.h"
#include "vellumoire/platform/held_folder.h"

namespace {

namespace fs = std::filesystem;

// Builds a small tree of files, folders and links under /tmp for each test and checks what
// readHeldFolder and openedPlace tell about it. SetUp puts links in the root that lead out of it
// and one that leads nowhere, and beside it a link that is a second way in. The tests only read
// the tree and compare real paths, kinds and error codes, and TearDown removes it.
class HeldFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/albheldXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The temporary path may itself run through a link; resolved here, the paths built from dir
    // can equal the real paths told.
    dir = fs::canonical(pattern);
    fs::create_directories(dir / "root/sub");
    fs::create_directories(dir / "away");
    std::ofstream(dir / "root/a.jpg") << "a";
    std::ofstream(dir / "away/b.jpg") << "b";
    fs::create_symlink(dir / "away/b.jpg", dir / "root/link-out.jpg");
    fs::create_symlink(dir / "away", dir / "root/folder-out");
    fs::create_symlink(dir / "nowhere", dir / "root/dangling");
    fs::create_symlink(dir / "root", dir / "root-again");
  }
  void TearDown() override {
    // With ec a failed removal does not throw a filesystem_error out of TearDown. The links are
    // removed themselves, not followed.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(HeldFolder, TellsWhereTheFolderAndEachEntryLead) {
  platform::HeldFolder held;
  // Reached through a link and "..": the folder's real place all the same.
  ASSERT_TRUE(platform::readHeldFolder((dir / "root-again/sub/..").string(), held));
  EXPECT_EQ(held.realPath, (dir / "root").string());
  // Listed in name order, since the loop below compares by index. The link to nothing still counts
  // as an entry, with an empty real path and neither kind.
  struct Want {
    const char* name;
    std::string realPath;
    bool isDirectory, isRegular;
  } wants[] = {
      {"a.jpg", (dir / "root/a.jpg").string(), false, true},
      {"dangling", "", false, false},
      {"folder-out", (dir / "away").string(), true, false},
      {"link-out.jpg", (dir / "away/b.jpg").string(), false, true},
      {"sub", (dir / "root/sub").string(), true, false},
  };
  ASSERT_EQ(held.entries.size(), std::size(wants));
  for (std::size_t i = 0; i < held.entries.size(); ++i) {
    SCOPED_TRACE(wants[i].name);
    const platform::HeldEntry& e = held.entries[i];
    EXPECT_EQ(e.name, wants[i].name);
    EXPECT_EQ(e.place.realPath, wants[i].realPath);
    EXPECT_EQ(e.place.isDirectory, wants[i].isDirectory);
    EXPECT_EQ(e.place.isRegular, wants[i].isRegular);
  }
}

TEST_F(HeldFolder, RefusesWhatIsNoFolderOrNotThere) {
  // The dangling link exists by name, but the open follows it to a missing target, hence ENOENT as
  // for a missing name.
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {(dir / "root/a.jpg").string(), ENOTDIR},
      {(dir / "root/missing").string(), ENOENT},
      {(dir / "root/dangling").string(), ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::HeldFolder held;
    EXPECT_FALSE(platform::readHeldFolder(c.path, held));
    EXPECT_EQ(platform::lastFileError(), c.error);
  }
  platform::HeldPlace place;
  ASSERT_TRUE(platform::openedPlace((dir / "root/link-out.jpg").string(), place));
  EXPECT_EQ(place.realPath, (dir / "away/b.jpg").string());
  EXPECT_TRUE(place.isRegular);
  EXPECT_FALSE(platform::openedPlace((dir / "root/dangling").string(), place));
  EXPECT_EQ(platform::lastFileError(), ENOENT);
}

}  // namespace
