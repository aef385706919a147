// How library names reach host files: separators, drives, and the lookup without regard to
// case.

#include <cerrno>
#include <optional>
#include <thread>

#include "tests/platform/files_fixture.h"

namespace {

// Every case runs twice: with each look-up listing the folders it needs, and inside a walk
// that keeps the listings (FolderListings), which must reach the same files.
class NamesTest : public FilesTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    if (GetParam()) listings_.emplace();
  }
  void TearDown() override {
    listings_.reset();
    FilesTest::TearDown();
  }
  std::optional<platform::FolderListings> listings_;
};

std::string readAllAs(const char* name, unsigned mode) {
  platform::FileHandle f = platform::fileOpen(name, mode);
  if (f == platform::NO_FILE) return "<no open: " + std::to_string(platform::lastFileError()) + ">";
  char buf[64] = {};
  long n = platform::fileRead(f, buf, sizeof buf);
  platform::fileClose(f);
  return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// The file an album's open reaches; a picture's read (which tries the name as written first)
// must reach the same one, or fail alike.
std::string readAll(const char* name) {
  std::string album = readAllAs(name, 0x20), picture = readAllAs(name, 0x40);
  return album == picture ? album : "<an album's open read " + album + ", a picture's " + picture + ">";
}

TEST_P(NamesTest, EverySpellingReachesTheOneFile) {
  put("albums/trip.alb", "trip");
  const std::string expected = host("albums/trip.alb");
  std::string absolute = root_;  // the host form "\tmp\...\ALBUMS\TRIP.ALB"
  for (char& c : absolute)
    if (c == '/') c = '\\';
  absolute += "\\ALBUMS\\TRIP.ALB";
  for (const std::string& name :
       {std::string("C:\\ALBUMS\\TRIP.ALB"), std::string("c:/albums/trip.alb"),
        std::string("C:\\Albums/Trip.Alb"), std::string("c:\\\\albums\\\\trip.alb"),
        std::string("C:albums\\trip.alb"), absolute}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(platform::hostPath(name.c_str()), expected);
    EXPECT_TRUE(platform::fileExists(name.c_str()));
    EXPECT_TRUE(platform::sameFile(name.c_str(), "c:/albums/trip.alb"));
    EXPECT_EQ(readAll(name.c_str()), "trip");
  }
}

TEST_P(NamesTest, TheMissingTailKeepsItsSpelling) {
  mkdir("Albums");
  EXPECT_EQ(platform::hostPath("C:\\ALBUMS\\New\\Trip.alb"), host("Albums/New/Trip.alb"));
  platform::FileHandle f = platform::fileOpen("C:\\ALBUMS\\Trip.alb", 0x1021);
  ASSERT_NE(f, platform::NO_FILE);
  platform::fileClose(f);
  EXPECT_TRUE(onDisk("Albums/Trip.alb"));
  EXPECT_FALSE(platform::fileExists("C:\\ALBUMS\\NEW\\TRIP.ALB"));
}

TEST_P(NamesTest, AmongEntriesThatDifferOnlyInCase) {
  put("TRIP.ALB", "upper");
  put("Trip.alb", "mixed");
  EXPECT_EQ(readAll("C:\\Trip.alb"), "mixed");  // the one as written
  EXPECT_EQ(readAll("C:\\TRIP.ALB"), "upper");
  EXPECT_EQ(readAll("C:\\trip.alb"), "upper");  // else the first in order
}

// A reference in a name stands for its character; a host name that really holds "&#" is
// found by its literal spelling first.
TEST_P(NamesTest, ReferencesReachTheFileTheyNameTheLiteralSpellingFirst) {
  put("\xC5\x82\xC3\xB3" "d\xC5\xBA.jpg", "letters");  // łódź.jpg
  EXPECT_EQ(readAll("C:\\&#322;\xF3" "d&#378;.jpg"), "letters");
  EXPECT_EQ(readAll("C:\\&#321;\xD3" "D&#377;.JPG"), "letters");  // and without regard to case
  put("&#322;.jpg", "literal");
  put("\xC5\x82.jpg", "letter");
  EXPECT_EQ(readAll("C:\\&#322;.jpg"), "literal");
  // A new file gets the name the reference stands for.
  platform::FileHandle f = platform::fileOpen("C:\\new\\&#26481;&#20140;.alb", 0x1021);
  EXPECT_EQ(f, platform::NO_FILE);  // no folder "new"
  mkdir("new");
  f = platform::fileOpen("C:\\new\\&#26481;&#20140;.alb", 0x1021);
  ASSERT_NE(f, platform::NO_FILE);
  platform::fileClose(f);
  EXPECT_TRUE(onDisk("new/\xE6\x9D\xB1\xE4\xBA\xAC.alb"));  // 東京.alb
}

TEST_P(NamesTest, ADriveWithoutAMappingIsNoFile) {
  unsetenv("ALBUM_DRIVE_Q");
  for (const char* name : {"Q:\\ALBUMS\\TRIP.ALB", "q:trip.alb", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(platform::fileOpen(name, 0x1021), platform::NO_FILE);
    EXPECT_EQ(platform::lastFileError(), ENOENT);
    EXPECT_EQ(platform::hostPath(name), "");
    EXPECT_FALSE(platform::fileExists(name));
  }
  EXPECT_EQ(platform::fileOpen(nullptr, 0x20), platform::NO_FILE);
  EXPECT_EQ(platform::lastFileError(), ENOENT);
}

TEST_P(NamesTest, ALowerCaseDriveLetterAndARelativeName) {
  put("sub/one.alb", "one");
  EXPECT_EQ(readAll("c:\\SUB\\ONE.ALB"), "one");
  char* previous = getcwd(nullptr, 0);
  ASSERT_NE(previous, nullptr);
  ASSERT_EQ(chdir(root_.c_str()), 0);
  EXPECT_EQ(readAll("SUB\\ONE.ALB"), "one");
  EXPECT_EQ(platform::hostPath("Sub\\One.alb"), "sub/one.alb");
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
}

TEST_P(NamesTest, LongNamesAreRefusedOrReachedNeverCut) {
  std::string longName(300, 'a');
  std::string name = "C:\\" + longName;
  EXPECT_EQ(platform::fileOpen(name.c_str(), 0x1021), platform::NO_FILE);
  EXPECT_EQ(platform::lastFileError(), ENAMETOOLONG);
  // A name past the library's 79 characters is the door's business as any other.
  std::string eighty = "C:\\" + std::string(40, 'd') + "\\" + std::string(40, 'f') + ".alb";
  mkdir(std::string(40, 'd'));
  platform::FileHandle f = platform::fileOpen(eighty.c_str(), 0x1021);
  ASSERT_NE(f, platform::NO_FILE);
  EXPECT_EQ(platform::fileClose(f), 0);
  EXPECT_TRUE(onDisk(std::string(40, 'd') + "/" + std::string(40, 'f') + ".alb"));
}

// A walk lists a folder once and keeps it: a picture added to it afterwards is found by its
// own spelling, but not in another letter case until the walk ends. The listing is the
// walk's thread's alone.
using WalkTest = FilesTest;

TEST_F(WalkTest, KeepsItsListingsForItselfAndNoLonger) {
  put("pics/a.jpg", "a");
  {
    platform::FolderListings walk;
    EXPECT_EQ(readAll("C:\\PICS\\A.JPG"), "a");
    put("pics/b.jpg", "b");
    EXPECT_EQ(readAll("C:\\pics\\b.jpg"), "b");
    EXPECT_EQ(platform::hostPath("C:\\PICS\\B.JPG"), host("pics/B.JPG"));  // as listed
    std::string elsewhere;
    std::thread([&] { elsewhere = platform::hostPath("C:\\PICS\\B.JPG"); }).join();
    EXPECT_EQ(elsewhere, host("pics/b.jpg"));
  }
  EXPECT_EQ(readAll("C:\\PICS\\B.JPG"), "b");
}

INSTANTIATE_TEST_SUITE_P(ListingsKept, NamesTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("InAWalk") : std::string("Alone");
                         });

}  // namespace
