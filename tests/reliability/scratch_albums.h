#pragma once
// The small fixture every fault loop starts from: a scratch directory (on a memory file system
// when there is one) holding two albums made by the library and the tiny pictures they show.
//   A.ALB  tabs Beach (2 pictures, captions) and Snow (1 picture)
//   B.ALB  tabs BEACH (one picture of A's Beach and a new one) and Harbour (1 picture)
// The files are made once per test program and copied into a fresh directory for every run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <string>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "frame/library.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "outside/platform/module.h"
#include "tests/support/album_builder.h"
#include "tests/support/temp_folder.h"

namespace reliability {

namespace fs = std::filesystem;

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string("\x01missing", 8);  // no album file is this text
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool isMissing(const std::string& bytes) { return bytes == std::string("\x01missing", 8); }

inline void spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A 2 x 2 BMP picture; `shade` makes each one different (and so its key).
inline std::string tinyPicture(int shade) {
  std::string s("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0\0\0\0\0"
                "\x10\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0",
                54);
  for (int i = 0; i < 16; ++i) s += char((shade * 31 + i * 7) & 0xFF);
  return s;
}

// A folder in memory where there is one; the caller removes it.
inline std::string makeScratchDirectory(const char* stem) {
  try {
    return testing_support::TempFolder(stem, testing_support::TempFolder::IN_MEMORY_WHEN_POSSIBLE)
        .release();
  } catch (const std::runtime_error&) {
    return "";
  }
}

inline void loadLibrary() {
  if (libModule == nullptr) LIBMAIN(platform::GetModuleHandle(ALBUM_MODULE_NAME), 0, 4096, nullptr);
}

// The album as text: its tabs in order, each with its pictures' paths, captions and keys.
// Two albums with equal texts hold the same things.
inline std::string contentOf(TAlbum* album) {
  if (album == nullptr) return "(no album)";
  std::string text;
  CAN* tabs = album->getCurrentTabCan();
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
    auto* tab = static_cast<TTab*>(tabs->at(i));
    char buf[PATH_TEXT_SIZE];
    tab->getName(buf, 80);
    text += std::string("[") + buf + "]\n";
    CAN* pictures = tab->getCan();
    for (int j = 0; pictures != nullptr && j < pictures->count(); ++j) {
      auto* item = static_cast<TItem*>(pictures->at(j));
      item->getPath(buf, sizeof buf);
      text += std::string("  ") + buf;
      item->getCaption(buf, sizeof buf);
      text += std::string(" | ") + buf + " | " + std::to_string(item->key()) + "\n";
    }
  }
  return text;
}

// Opens an album file as the application does; its status and content.
struct Opened {
  int status = -1;
  std::string content;
};
inline Opened openAndDescribe(const std::string& path) {
  Opened result;
  NOTEBOOK view;
  TAlbum* album = new (std::nothrow) TAlbum(&view, path.c_str());
  if (album == nullptr) return result;
  view.setDocument(album);
  result.status = album->initialize(1, 0, 0);
  result.content = contentOf(album);
  view.setDocument(nullptr);
  delete album;
  return result;
}

// A tab of a template album: its name and its pictures, as (shade, caption "" for none).
struct TabSpec {
  const char* name;
  std::vector<std::pair<int, const char*>> pictures;
};

// Writes an album with the library, as the application makes a new one (the album builder's
// save, the tabs added as a person adds them), its pictures made in dir as tiny pictures of
// their shades.
inline bool writeAlbum(const std::string& dir, const std::string& file,
                       const std::vector<TabSpec>& tabs) {
  testing_support::AlbumBuilder album;
  album.asAdded();
  for (const TabSpec& shape : tabs) {
    album.tab(shape.name);
    for (auto [shade, caption] : shape.pictures) {
      std::string picture = dir + "/P" + std::to_string(shade) + ".BMP";
      spit(picture, tinyPicture(shade));
      album.picture(picture, caption);
    }
  }
  return album.save(dir + "/" + file) == ALBUM_OK;
}

// The template files, made once; copied into each run's own directory.
class Templates {
 public:
  static Templates& get() {
    static Templates t;
    return t;
  }
  bool ok() const { return ok_; }
  // A fresh directory with A.ALB, B.ALB and the pictures; "" on failure.
  std::string freshCopy() const {
    std::string dir = makeScratchDirectory("rel");
    if (dir.empty()) return dir;
    for (const auto& [name, bytes] : files_) spit(dir + "/" + name, bytes);
    return dir;
  }
  ~Templates() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  Templates() {
    loadLibrary();
    dir_ = makeScratchDirectory("reltpl");
    // The pictures must lie where the runs' albums point: every run uses the template
    // directory's pictures, which stay until the program ends.
    ok_ = !dir_.empty() &&
          writeAlbum(dir_, "A.ALB", {{"Beach", {{1, "Morning"}, {2, "Dunes"}}}, {"Snow", {{3, ""}}}}) &&
          writeAlbum(dir_, "B.ALB", {{"BEACH", {{2, "Dunes again"}, {4, "Rocks"}}}, {"Harbour", {{5, "Dusk"}}}});
    for (const char* name : {"A.ALB", "B.ALB"}) files_[name] = slurp(dir_ + "/" + name);
  }
  std::string dir_;
  bool ok_ = false;
  std::map<std::string, std::string> files_;

 public:
  const std::string& pictureDir() const { return dir_; }
};

}  // namespace reliability
