// The runtime's delete and rename with OEM names, as the library makes them: the ANSI name
// upper-cased with AnsiUpper and converted with AnsiToOem.

#include <cerrno>
#include <cstring>

#include "tests/platform/files_fixture.h"

namespace {

using DosNamesTest = FilesTest;

TEST_F(DosNamesTest, TheUpperCasedOemNameReachesTheFileOfTheAnsiName) {
  put("Albums/trip.alb", "old");
  put("Albums/QKVER10.TMP", "new");
  // The save's replacement: the target is replaced in one step and keeps its spelling.
  EXPECT_EQ(platform::dosRename("C:\\ALBUMS\\QKVER10.TMP", "C:\\ALBUMS\\TRIP.ALB"), 0);
  EXPECT_EQ(contentOf("Albums/trip.alb"), "new");
  EXPECT_FALSE(onDisk("Albums/QKVER10.TMP"));
  EXPECT_FALSE(onDisk("Albums/TRIP.ALB"));
  EXPECT_EQ(platform::dosRemove("C:/ALBUMS/TRIP.ALB"), 0);
  EXPECT_FALSE(onDisk("Albums/trip.alb"));
  EXPECT_NE(platform::dosRemove("C:\\ALBUMS\\TRIP.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), ENOENT);
}

TEST_F(DosNamesTest, ANewTargetTakesTheSpellingOfTheOemName) {
  put("albums/qkver10.tmp", "new");
  EXPECT_EQ(platform::dosRename("C:\\ALBUMS\\QKVER10.TMP", "C:\\ALBUMS\\NEW.ALB"), 0);
  EXPECT_EQ(contentOf("albums/NEW.ALB"), "new");
}

TEST_F(DosNamesTest, AnOemNameThatCannotTellTwoFilesApartTouchesNeither) {
  put("trip.alb", "lower");
  put("Trip.Alb", "mixed");
  put("qkver10.tmp", "new");
  EXPECT_NE(platform::dosRemove("C:\\TRIP.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), ENOTUNIQ);
  EXPECT_NE(platform::dosRename("C:\\QKVER10.TMP", "C:\\TRIP.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), ENOTUNIQ);
  EXPECT_EQ(contentOf("trip.alb"), "lower");
  EXPECT_EQ(contentOf("Trip.Alb"), "mixed");
  EXPECT_EQ(contentOf("qkver10.tmp"), "new");
}

TEST_F(DosNamesTest, RenamesFindTheirDirectoriesWhetherTheyShareThemOrNot) {
  put("Albums/Summer/qkver10.tmp", "a");
  put("Albums/Winter/keep.txt", "");
  // Into another directory: each name is looked up in its own.
  EXPECT_EQ(platform::dosRename("C:\\ALBUMS\\SUMMER\\QKVER10.TMP", "C:\\ALBUMS\\WINTER\\SUMMER.ALB"), 0);
  EXPECT_EQ(contentOf("Albums/Winter/SUMMER.ALB"), "a");
  // Within one directory reached through a name that matches two directories: neither is
  // touched.
  put("albums/Winter/summer.alb", "other");
  EXPECT_NE(platform::dosRename("C:\\ALBUMS\\WINTER\\SUMMER.ALB", "C:\\ALBUMS\\WINTER\\TRIP.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), ENOTUNIQ);
  EXPECT_EQ(contentOf("Albums/Winter/SUMMER.ALB"), "a");
  EXPECT_EQ(contentOf("albums/Winter/summer.alb"), "other");
  // Within a directory that does not exist: nothing to rename.
  EXPECT_NE(platform::dosRename("C:\\NONE\\QKVER10.TMP", "C:\\NONE\\TRIP.ALB"), 0);
  EXPECT_EQ(platform::lastFileError(), ENOENT);
}

}  // namespace
