// The runtime's path splitter with the DOS limits.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vellumoire/platform/files.h"

namespace {

// Checks how paths are cut into drive, directory, name and extension. The table test goes through
// split(), which gives the splitter pattern-filled buffers, looks for stray writes and returns the
// parts as strings to compare. The second test calls the splitter directly with null arguments.
struct Split {
  std::string drive, dir, fname, ext;
};

// Splits into the DOS-sized buffers, each inside a guard of 0x55 bytes that must survive.
Split split(const char* path) {
  struct Guarded {
    char before[8];
    char buf[66];
    char after[8];
  };
  Guarded parts[4];
  std::memset(parts, 0x55, sizeof parts);
  // Each size counts the terminator, so there is room for 2 characters of drive, 65 of directory,
  // 8 of name and 4 of extension with its dot.
  const std::size_t sizes[4] = {3, 66, 9, 5};
  platform::splitPath(path, parts[0].buf, parts[1].buf, parts[2].buf, parts[3].buf);
  for (int i = 0; i < 4; i++) {
    for (char c : parts[i].before) EXPECT_EQ(c, 0x55);
    EXPECT_NE(std::memchr(parts[i].buf, '\0', sizes[i]), nullptr) << "part " << i;
    // Every buf has the directory's size, so in the smaller parts the tail is guard too: for the
    // drive, bytes 3 to 65 must still hold 0x55.
    for (std::size_t j = sizes[i]; j < sizeof parts[i].buf; j++)
      EXPECT_EQ(parts[i].buf[j], 0x55) << "part " << i << " written past its buffer";
  }
  return {parts[0].buf, parts[1].buf, parts[2].buf, parts[3].buf};
}

TEST(SplitPath, Cases) {
  // This is 102 characters long, so the expected directory is the backslash and the first 64 d's.
  const std::string longDir = "\\" + std::string(100, 'd') + "\\";
  struct Case {
    std::string path;
    Split expected;
  } cases[] = {
      {"C:\\ALBUMS\\TRIP.ALB", {"C:", "\\ALBUMS\\", "TRIP", ".ALB"}},
      {"c:/albums/trip.alb", {"c:", "/albums/", "trip", ".alb"}},
      {"TRIP.ALB", {"", "", "TRIP", ".ALB"}},
      {"C:TRIP", {"C:", "", "TRIP", ""}},
      {"\\A.B\\C", {"", "\\A.B\\", "C", ""}},
      {"A\\B/C.D.E", {"", "A\\B/", "C.D", ".E"}},
      {"C:\\ALBUMS\\", {"C:", "\\ALBUMS\\", "", ""}},
      {".profile", {"", "", "", ".pro"}},
      {"C:\\LONGFILENAME.JPEG", {"C:", "\\", "LONGFILE", ".JPE"}},
      {"", {"", "", "", ""}},
      {longDir + std::string(300, 'n') + "." + std::string(50, 'e'),
       {"", longDir.substr(0, 65), "nnnnnnnn", ".eee"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Split got = split(c.path.c_str());
    EXPECT_EQ(got.drive, c.expected.drive);
    EXPECT_EQ(got.dir, c.expected.dir);
    EXPECT_EQ(got.fname, c.expected.fname);
    EXPECT_EQ(got.ext, c.expected.ext);
  }
}

TEST(SplitPath, MissingBuffersAndPath) {
  char fname[9], ext[5];
  platform::splitPath("C:\\ALBUMS\\TRIP.ALB", nullptr, nullptr, fname, ext);
  EXPECT_STREQ(fname, "TRIP");
  EXPECT_STREQ(ext, ".ALB");
  // A null path must still terminate the buffers, replacing the TRIP and .ALB left by the call
  // above.
  platform::splitPath(nullptr, nullptr, nullptr, fname, ext);
  EXPECT_STREQ(fname, "");
  EXPECT_STREQ(ext, "");
}

}  // namespace
