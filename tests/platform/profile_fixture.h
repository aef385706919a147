#pragma once
// A temporary Windows directory for the profile tests: ALBUM_WINDIR points to it for the life
// of the fixture, and files are written into it as raw bytes.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace profile_testing {

class WindowsDirectory : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream f(dir + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << name;
  }
  testing_support::TempFolder folder_{"album-profile-"};
  testing_support::ScopedEnvironment windows_{"ALBUM_WINDIR", folder_.host()};
  std::string dir{folder_.host()};
};

}  // namespace profile_testing
