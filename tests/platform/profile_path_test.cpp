// Where profiles are looked for: the Windows directory and the profile names.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "outside/platform/profile.h"
#include "tests/platform/profile_fixture.h"

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::GetProfileInt;

namespace {

using ProfilePath = profile_testing::WindowsDirectory;

// An empty variable counts as unset, so the search moves on to the next one. ALBUM_WINDIR is used
// as it stands, while XDG_CONFIG_HOME gets "/vellumoire" and HOME "/.config/vellumoire" appended.
// Trailing slashes are dropped, except that "/" alone stays the root.
TEST(WindowsDirectory, ComesFromAlbumWindirElseXdgConfigHomeElseHome) {
  struct Case {
    const char* windir;  // NULL = unset
    const char* xdg;
    const char* home;
    const char* want;
  } cases[] = {
      {"/w/dir", "/x", "/h", "/w/dir"},
      {"/w/dir//", "/x", "/h", "/w/dir"},
      {"/", nullptr, nullptr, "/"},
      {"", "/x/conf/", "/h", "/x/conf/vellumoire"},
      {nullptr, "/x/conf", "/h", "/x/conf/vellumoire"},
      {nullptr, "relative/conf", "/h", "/h/.config/vellumoire"},  // not an absolute path: ignored
      {nullptr, "", "/home/ann/", "/home/ann/.config/vellumoire"},
      {nullptr, nullptr, "/home/ann", "/home/ann/.config/vellumoire"},
  };
  // Null must remove the variable, not set it to "", because the table tests the two states
  // separately.
  auto set = [](const char* name, const char* value) {
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  };
  for (const Case& c : cases) {
    set("ALBUM_WINDIR", c.windir);
    set("XDG_CONFIG_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(platform::windowsDirectory(), c.want)
        << (c.windir ? c.windir : "-") << " " << (c.xdg ? c.xdg : "-") << " "
        << (c.home ? c.home : "-");
  }
}

TEST_F(ProfilePath, ANameWithoutDirectoryIsFoundInTheWindowsDirectoryWithoutRegardToCase) {
  write("zenvoll.ini", "[VELLUMOIRE]\nALTERNATEPICTUREPATH=d:\\alt\n");
  EXPECT_EQ(platform::profilePath("ZENVOLL.INI"), dir + "/zenvoll.ini");
  char out[80];
  // The result is the number of characters copied without the closing NUL: "d:\alt" gives 6.
  EXPECT_EQ(GetPrivateProfileString("VELLUMOIRE", "ALTERNATEPICTUREPATH", "", out, 80, "ZENVOLL.INI"),
            6);
  EXPECT_STREQ(out, "d:\\alt");
  write("Win.Ini", "[intl]\niDate=2\n");
  EXPECT_EQ(GetProfileInt("INTL", "IDATE", 0), 2);
  // A name that no entry has is looked for as written.
  EXPECT_EQ(platform::profilePath("NEW.INI"), dir + "/NEW.INI");
  // Accented names are host names in UTF-8.
  write("\xC3\xA9T\xC3\xA9.INI", "[s]\nk=v\n");  // éTé.INI
  // The name arrives in Windows-1252 and is compared without regard to case beyond ASCII too: É
  // (C9) finds é on disk, and the path returned has the disk's spelling.
  EXPECT_EQ(platform::profilePath("\xC9T\xC9.INI"), dir + "/\xC3\xA9T\xC3\xA9.INI");
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", out, 80, "\xC9t\xE9.ini"), 1);
}

// The current directory is made to hold a matching file whose value has two characters, so a
// result of 0 proves that it was passed over. The old directory is restored at the end because the
// change affects the whole process.
TEST_F(ProfilePath, TheCurrentDirectoryIsNeverLookedIn) {
  std::string cwd = dir + "/cwd";
  ASSERT_EQ(::mkdir(cwd.c_str(), 0700), 0);
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  write("cwd/ZENVOLL.INI", "[VELLUMOIRE]\nALTERNATEPICTUREPATH=C:\n");
  char out[80];
  EXPECT_EQ(GetPrivateProfileString("VELLUMOIRE", "ALTERNATEPICTUREPATH", "", out, 80, "ZENVOLL.INI"),
            0);
  ASSERT_EQ(::chdir(before), 0);
}

// Byte 81 has no character in Windows-1252. It must not be turned into U+0081, or the file written
// here would be found and iDate would give 2 instead of the default 4.
TEST_F(ProfilePath, ANameWithBytesWindows1252LacksNamesNoFile) {
  write("WIN\xC2\x81.INI", "[intl]\niDate=2\n");  // the C1 control U+0081 in the host name
  EXPECT_EQ(platform::profilePath("WIN\x81.INI"), "");
  EXPECT_EQ(GetPrivateProfileInt("intl", "iDate", 4, "WIN\x81.INI"), 4);
}

TEST_F(ProfilePath, ANameWithADirectoryIsResolvedAsAFileName) {
  ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0700), 0);
  write("sub/OWN.INI", "[s]\nk=42\n");
  std::string ansiName = dir + "/sub/OWN.INI";
  for (char& c : ansiName)
    if (c == '/') c = '\\';
  EXPECT_EQ(GetPrivateProfileInt("s", "k", 0, ansiName.c_str()), 42);
  EXPECT_EQ(GetPrivateProfileInt("s", "k", 0, (dir + "/sub/OWN.INI").c_str()), 42);
  // The file system resolves the directory and the name without regard to case.
  std::string upper = ansiName.substr(0, dir.size()) + "\\SUB\\own.ini";
  EXPECT_EQ(GetPrivateProfileInt("s", "k", 0, upper.c_str()), 42) << upper;
}

}  // namespace
