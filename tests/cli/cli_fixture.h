#pragma once
// Running the album program in-process in a temporary directory of its own, with pictures
// copied from the shipped samples or made on the spot, and reading an album back through the
// library to see what it holds.

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "cli/command.h"
#include "tests/support/run_program.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

struct Ran {
  int code;
  std::string out, err;
};

class CliTest : public testing::Test {
 protected:

  std::string at(const std::string& name) const { return (dir_ / name).string(); }

  Ran run(std::vector<std::string> args) {
    testing_support::ProgramRun r = testing_support::runAlbum(std::move(args));
    return {r.code, r.out, r.err};
  }

  // A new empty album file.
  std::string newAlbum(const std::string& name = "test.alb") {
    std::string path = at(name);
    EXPECT_EQ(run({"new", path}).code, 0);
    return path;
  }

  // A copy of the shipped sample pictures under the test's directory.
  std::string samples() {
    fs::path to = dir_ / "pictures";
    fs::copy(fs::path(ALBUM_SOURCE_DIR) / "samples" / "pictures", to, fs::copy_options::recursive);
    return to.string();
  }

  // A small JPEG whose pixels depend on `seed`, so that every seed gives another picture.
  static void writeJpeg(const std::string& path, int seed, int width = 48, int height = 32) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        row[x * 3] = static_cast<unsigned char>(x * 5 + seed * 17);
        row[x * 3 + 1] = static_cast<unsigned char>(y * 7 + seed * 31);
        row[x * 3 + 2] = static_cast<unsigned char>((x ^ y) + seed);
      }
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
  }

  static std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // What the album holds, read back through the library: "Tab: path|caption path|caption".
  static std::vector<std::string> contents(const std::string& path) {
    cli::OpenAlbum open;
    EXPECT_EQ(open.open(path), 0);
    std::vector<std::string> lines;
    CAN* tabs = open.album()->getCurrentTabCan();
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
      auto* tab = static_cast<TTab*>(tabs->at(i));
      std::string line = app::tabNameOf(*tab) + ":";
      for (int j = 0; j < tab->getCan()->count(); ++j) {
        auto* picture = static_cast<TItem*>(tab->getCan()->at(j));
        char caption[256];
        picture->getCaption(caption, sizeof caption);
        line += ' ';
        line += fs::path(cli::shownPath(*picture)).filename().string();
        if (caption[0] != '\0') {
          line += '|';
          line += app::utf8(caption);
        }
      }
      lines.push_back(line);
    }
    return lines;
  }

  testing_support::TempFolder folder_{"album-cli-edit-"};
  testing_support::ScopedEnvironment windows_{"ALBUM_WINDIR", folder_.host()};
  fs::path dir_{folder_.host()};
};
