#pragma once
// What the album file tests share: a temporary directory of their own (also the Windows
// directory of the profiles), host files read and written byte for byte, and albums built,
// saved and opened through the library.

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

// A picture of a tab: its file (made in the test directory) and caption.
struct PictureSpec {
  std::string file;
  std::string caption;
};

struct TabSpec {
  std::string name;
  std::vector<PictureSpec> pictures;
  bool marked = false;       // the tab's selected bit
  int selectedPicture = -1;  // the tab's selected picture
};

// A small album of two tabs, the second marked selected: what the save tests write.
inline const std::vector<TabSpec> kBeachAndTravel = {
    {"Beach", {{"b1.jpg", "Sand"}, {"b2.jpg", ""}}},
    {"Travel", {{"t1.jpg", "Train"}}, true},
};

// Adds the tabs to the album's group, with their pictures (files made in dir on the way).
inline void addTabs(TempDir& dir, TAlbum& album, const std::vector<TabSpec>& tabs) {
  for (const TabSpec& wanted : tabs) {
    TTab* tab = TTab::create(album.hWnd, wanted.name.c_str(), album.strDict, album.bagMngr);
    ASSERT_NE(tab, nullptr);
    int index = 0;
    for (const PictureSpec& p : wanted.pictures) {
      if (!hostExists(dir.host(p.file))) writeBytes(dir.host(p.file), "picture " + p.file);
      TItem* item = TItem::fromFile(album.hWnd, dir.lib(p.file).c_str(),
                                    p.caption.empty() ? nullptr : p.caption.c_str(),
                                    album.strDict, album.bagMngr, tab);
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(tab->getCan()->append(item), 1);
      if (index++ == wanted.selectedPicture) tab->setSelItem(item);
    }
    if (wanted.marked) tab->select(0);
    ASSERT_EQ(album.group->insert(tab, nullptr, 0, nullptr), 1);
  }
}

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

// Writes a new album file of these tabs (through a save under a new name).
inline void writeAlbum(TempDir& dir, const std::string& name, const std::vector<TabSpec>& tabs) {
  Opened fresh("");
  ASSERT_EQ(fresh.status, ALBUM_NO_NAME);
  addTabs(dir, *fresh.album, tabs);
  ASSERT_EQ(fresh.album->save(0, dir.lib(name).c_str(), 1), ALBUM_OK);
}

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
