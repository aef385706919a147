#pragma once
// What the merge tests share besides the album builder (tests/support/album_builder.h, whose
// inMemory albums are made as the batch merge makes its target): copies of an album, what an
// album holds as plain values, and a folder of the test's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/meter/meter.h"
#include "tests/support/album_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/meters.h"

namespace fixture {

// A new album holding copies of another's tabs and pictures (no file is read).
inline std::unique_ptr<TAlbum> cloneAlbum(TAlbum& source) {
  std::unique_ptr<TAlbum> album = testing_support::AlbumBuilder().inMemory();
  if (album == nullptr) return nullptr;
  CAN* copy = CAN::copyTabs(*source.getCurrentTabCan(), 0, album->strDict, album->bagMngr,
                            nullptr, nullptr, CONTAINER_GROWTH);
  EXPECT_NE(copy, nullptr);
  if (copy == nullptr) return album;
  for (int i = 0; i < copy->count(); ++i)
    EXPECT_EQ(album->group->insert(copy->at(i), nullptr, 0, nullptr), 1);
  delete copy;
  return album;
}

struct PictureView {
  std::uint32_t key;
  std::string path;
  std::string caption;
  bool ownedByItsTab;
  bool selected;
  bool operator==(const PictureView&) const = default;
};

struct TabView {
  std::string name;
  bool selected;
  bool selectedPicture;  // the tab remembers a selected picture
  std::vector<PictureView> pictures;
  bool operator==(const TabView&) const = default;
};

inline void PrintTo(const TabView& t, std::ostream* os) {
  *os << "{" << t.name << (t.selected ? " (selected)" : "") << ":";
  for (const PictureView& p : t.pictures) *os << " " << std::hex << p.key << std::dec << "=" << p.path;
  *os << "}";
}

// What an album holds, in album order. Containers are read by index, so no cursor moves.
inline std::vector<TabView> snapshot(const TAlbum& album) {
  std::vector<TabView> tabs;
  if (album.group == nullptr || album.group->getCan() == nullptr) return tabs;
  CAN* can = album.group->getCan();
  for (int i = 0; i < can->count(); ++i) {
    TTab* tab = static_cast<TTab*>(can->at(i));
    TabView view;
    char name[128];
    tab->getName(name, sizeof name);
    view.name = name;
    view.selected = (tab->flags & WF_SELECTED) != 0;
    view.selectedPicture = tab->getSelItem() != nullptr;
    for (int j = 0; j < tab->getCan()->count(); ++j) {
      TItem* item = static_cast<TItem*>(tab->getCan()->at(j));
      char path[PATH_TEXT_SIZE];
      char caption[PATH_TEXT_SIZE];
      item->getPath(path, sizeof path);
      item->getCaption(caption, sizeof caption);
      view.pictures.push_back(
          {item->key(), path, caption, item->owner() == tab, (item->flags & WF_SELECTED) != 0});
    }
    tabs.push_back(view);
  }
  return tabs;
}

// The album file's content through the library: status and what it holds.
inline std::vector<TabView> readBack(const std::string& path, int& status) {
  std::unique_ptr<TAlbum> album(new TAlbum(nullptr, path.c_str()));
  status = album->read(path.c_str(), 0, 0, 1);
  if (status != ALBUM_OK) return {};
  return snapshot(*album);
}

// The library's form of a host path: '\' separators.
inline std::string libraryPath(const std::string& host) {
  std::string text = host;
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

// The host file a library path reaches. A save that creates an album names it in upper case
// (as the runtime's rename does), so the host spelling is found the way the library finds it.
inline std::string hostOf(const std::string& library) { return platform::hostPath(library.c_str()); }

// A directory of the test's own, removed at the end. Its path stays short, so that album
// paths in it keep within 79 characters.
class TempDir : public testing_support::TempFolder {
 public:
  explicit TempDir(Where where = ON_DISK) : TempFolder("mrg-", where) {}
  // An album path in the directory, in the library's form.
  std::string album(const std::string& name) const { return libraryPath(host(name)); }
};

using RecordingMeter = testing_support::RecordingMeter;

}  // namespace fixture
