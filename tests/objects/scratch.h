#pragma once
// A temporary directory of its own for each test, and small file helpers. Paths handed to the
// library are the host paths themselves: the platform layer accepts '/' as a separator.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/fault_env.h"
#include "vellumoire/platform/files.h"
#include "tests/support/temp_folder.h"

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::resetFaults(); }
  void TearDown() override { testing_support::resetFaults(); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void spit(const std::string& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  testing_support::TempFolder folder_{"objects-"};
  std::filesystem::path dir_{folder_.host()};
};
