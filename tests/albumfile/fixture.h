#pragma once
// What the album file tests share: a temporary directory of their own (also the Windows
// directory of the profiles), host files read and written byte for byte, and albums opened
// through the library (they are built with tests/support/album_builder.h).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "tests/support/album_builder.h"
#include "tests/support/temp_folder.h"

namespace albumtest {

// A fresh directory for one test (testing_support::TempFolder). It is also the Windows
// directory (ALBUM_WINDIR), so that a test's profiles are its own.
class TempDir : public testing_support::TempFolder {
 public:
  TempDir() : TempFolder("album-test-"), windows_("ALBUM_WINDIR", host()) {}
  using TempFolder::host;

 private:
  testing_support::ScopedEnvironment windows_;
};

inline std::string readBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& hostPath, const std::string& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool hostExists(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0;
}

// A small album of two tabs, the second marked selected: what the save tests write.
inline const testing_support::AlbumShape kBeachAndTravel = {
    {"Beach", {{"b1.jpg", "Sand"}, {"b2.jpg", ""}}},
    {"Travel", {{"t1.jpg", "Train"}}, true},
};

// An album opened as the application opens it. Deleted with the object.
class Opened {
 public:
  explicit Opened(const std::string& libName, bool withView = true) {
    album = new (std::nothrow) TAlbum(withView ? &view : nullptr, libName.c_str());
    view.setDocument(album);
    status = album->initialize(1, 0, 0);
  }
  ~Opened() {
    view.setDocument(nullptr);
    delete album;
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  NOTEBOOK view;
  TAlbum* album = nullptr;
  int status = -1;
};

// The names of an album's tabs in order.
inline std::vector<std::string> tabNames(const TAlbum& album) {
  std::vector<std::string> names;
  CAN* tabs = album.getCurrentTabCan();
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
    char name[100];
    tabs->at(i)->getName(name, sizeof name);
    names.push_back(name);
  }
  return names;
}

inline TTab* tabAt(const TAlbum& album, int i) {
  return static_cast<TTab*>(album.getCurrentTabCan()->at(i));
}

inline TItem* pictureAt(TTab* tab, int i) { return static_cast<TItem*>(tab->getCan()->at(i)); }

}  // namespace albumtest
