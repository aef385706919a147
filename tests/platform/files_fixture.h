#pragma once
// A temporary directory per test, mapped as drive C:, with small host-side helpers (the
// tests look at the disk directly, past the door under test).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/child.h"
#include "tests/support/fault_env.h"
#include "vellumoire/platform/files.h"
#include "tests/support/temp_folder.h"

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::resetFaults(); }
  void TearDown() override { testing_support::resetFaults(); }

  // Host path of a path relative to the test's directory (UTF-8).
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }

  void put(const std::string& rel, const std::string& content) const {
    std::filesystem::create_directories(std::filesystem::path(host(rel)).parent_path());
    std::ofstream(host(rel), std::ios::binary) << content;
  }
  std::string contentOf(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool onDisk(const std::string& rel) const { return std::filesystem::exists(host(rel)); }
  void mkdir(const std::string& rel) const { std::filesystem::create_directories(host(rel)); }

  testing_support::TempFolder folder_{"album-files-"};
  testing_support::ScopedEnvironment driveC_{"ALBUM_DRIVE_C", folder_.host()};
  std::string root_{folder_.host()};
};

// Runs body in a forked child and gives its wait status (testing_support::runInChild).
template <class Body>
int inChild(Body&& body) {
  return testing_support::runInChild(body).status;
}
