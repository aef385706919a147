// The ANSI name in any spelling and the OEM name that the library makes of it (AnsiUpper,
// then AnsiToOem) reach one host file, also for characters beyond ASCII and characters that
// code page 850 lacks.

#include <cerrno>

#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/strings.h"
#include "tests/platform/files_fixture.h"

using platform::AnsiToOem;
using platform::AnsiUpper;

namespace {

using OneFileTest = FilesTest;

std::string ansi(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(platform::ansiFromUtf8(utf8, out)) << utf8;
  return out;
}

std::string oemOf(const std::string& ansiName) {
  std::string copy = ansiName;
  AnsiUpper(copy.data());
  AnsiToOem(copy.c_str(), copy.data());
  return copy;
}

struct Names {
  const char* hostName;  // on disk, in albums/
  const char* upper;     // the ANSI name as written upper-case, UTF-8 here
  const char* lower;
};

const Names kNames[] = {
    {"trip.alb", "C:\\ALBUMS\\TRIP.ALB", "c:/albums/trip.alb"},
    {"été.alb", "C:\\ALBUMS\\ÉTÉ.ALB", "c:/albums/été.alb"},
    {"paš.alb", "C:\\ALBUMS\\PAŠ.ALB", "c:/Albums/paš.alb"},   // Š: S in code page 850
    {"€uro.alb", "C:\\ALBUMS\\€URO.ALB", "c:/albums/€uro.alb"},  // €: E in code page 850
    // Letters Windows-1252 lacks: held as references, folded as the letters they stand for.
    {"łódź 🎉.alb", "C:\\ALBUMS\\ŁÓDŹ 🎉.ALB", "c:/albums/łódź 🎉.alb"},
};

TEST_F(OneFileTest, AnsiAndOemNamesReachTheOneHostFile) {
  for (const Names& n : kNames) {
    SCOPED_TRACE(n.hostName);
    const std::string file = std::string("albums/") + n.hostName;
    put(file, "old");
    const std::string upper = ansi(n.upper), lower = ansi(n.lower);
    EXPECT_EQ(platform::hostPath(upper.c_str()), host(file));
    EXPECT_EQ(platform::hostPath(lower.c_str()), host(file));
    EXPECT_TRUE(platform::sameFile(upper.c_str(), lower.c_str()));

    // The save's replacement in OEM names: the temporary file onto the album.
    put("albums/QKVER10.TMP", "new");
    const std::string oem = oemOf(lower);
    EXPECT_EQ(platform::dosRename(oemOf(ansi("c:\\albums\\qkver10.tmp")).c_str(), oem.c_str()), 0)
        << platform::lastFileError();
    EXPECT_EQ(contentOf(file), "new");
    EXPECT_FALSE(onDisk("albums/QKVER10.TMP"));

    EXPECT_EQ(platform::dosRemove(oem.c_str()), 0) << platform::lastFileError();
    EXPECT_FALSE(onDisk(file));
  }
}

TEST_F(OneFileTest, NamesThatTheOemConversionMakesEqualAreNotMixedUp) {
  put("paš.alb", "caron");
  put("pas.alb", "plain");
  const std::string oem = oemOf(ansi("C:\\paš.alb"));  // "C:\PAS.ALB" either way
  EXPECT_NE(platform::dosRemove(oem.c_str()), 0);
  EXPECT_EQ(platform::lastFileError(), ENOTUNIQ);
  EXPECT_EQ(contentOf("paš.alb"), "caron");
  EXPECT_EQ(contentOf("pas.alb"), "plain");
  // The ANSI names keep them apart.
  EXPECT_FALSE(platform::sameFile(ansi("C:\\PAŠ.ALB").c_str(), "C:\\PAS.ALB"));
}

TEST_F(OneFileTest, ANewTargetIsSpelledFromTheOemName) {
  put("qkver10.tmp", "new");
  EXPECT_EQ(platform::dosRename("C:\\QKVER10.TMP", oemOf(ansi("C:\\été.alb")).c_str()), 0);
  EXPECT_EQ(contentOf("ÉTÉ.ALB"), "new");
  EXPECT_TRUE(platform::fileExists(ansi("C:\\été.alb").c_str()));
}

TEST_F(OneFileTest, HostNamesThatAnsiCannotHoldAreSkipped) {
  put("日本.alb", "x");
  put("trip.alb", "trip");
  EXPECT_EQ(platform::hostPath("C:\\TRIP.ALB"), host("trip.alb"));
  EXPECT_EQ(platform::dosRemove("C:\\TRIP.ALB"), 0);
  EXPECT_TRUE(onDisk("日本.alb"));
}

}  // namespace
