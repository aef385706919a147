// fileTitle: a path reduced in place to its file name and extension, within the DOS limits.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vellumoire/album.h"
#include "merge/file_title.h"

namespace {

TEST(FileTitle, NameAndExtension) {
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"D:\\ALBUMS\\TRIP.ALB", "TRIP.ALB"},
      {"TRIP", "TRIP"},
      {"\\home\\u\\albums\\summer.alb", "summer.alb"},
      {"C:TRIP.ALB", "TRIP.ALB"},
      {"\\ALBUMS\\", ""},
      {"", ""},
      {"\\ALBUMS\\VERYLONGNAME.ALBUM", "VERYLONG.ALB"},  // cut to 8 and a dot with 3
      {"\\ALBUMS.OLD\\TRIP", "TRIP"},                   // a dot in a directory is no extension
  };
  for (const Case& c : cases) {
    char buf[ALBUM_PATH_SIZE];
    std::strcpy(buf, c.path);
    fileTitle(buf);
    EXPECT_STREQ(buf, c.title) << c.path;
  }
}

TEST(FileTitle, LongerThanAnAlbumPathIsCutNotOverrun) {
  std::string path = "\\" + std::string(120, 'D') + "\\TRIP.ALB";
  std::string buf = path;
  fileTitle(buf.data());
  // The work copy holds 79 characters: the name is lost with the cut, never read past.
  EXPECT_LE(std::strlen(buf.c_str()), 12u);
  fileTitle(nullptr);
}

}  // namespace
