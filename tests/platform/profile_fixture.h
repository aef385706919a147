#pragma once
// A temporary Windows directory for the profile tests: ALBUM_WINDIR points to it for the life
// of the fixture, and files are written into it as raw bytes.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace profile_testing {

class WindowsDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/album-profile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ::setenv("ALBUM_WINDIR", dir.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("ALBUM_WINDIR");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream f(dir + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << name;
  }
  std::string dir;
};

}  // namespace profile_testing
