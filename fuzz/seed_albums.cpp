// Album seeds: valid album files of every shape, written by the library itself (a new album
// from initMerge, tabs and pictures added, saveMerge), then copies with the older signatures
// and other format levels patched into their headers.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "frame/library.h"
#include "fuzz/seeds.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "outside/platform/module.h"
#include "albumfile/header_layout.h"

using platform::GetModuleHandle;

namespace seeds {

namespace {

struct TabShape {
  std::string name;
  std::vector<std::string> captions;  // one picture each; "" = no caption
  bool selected = false;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the album of `tabs` to path with the library; the album's bytes, or "" on failure.
std::string makeAlbum(const std::string& path, const std::vector<TabShape>& tabs,
                      const std::string& pictureDir, int pathPadding) {
  std::remove(path.c_str());
  TAlbum* album = new (std::nothrow) TAlbum(nullptr, path.c_str());
  if (album == nullptr) return "";
  std::string bytes;
  if (album->initMerge(0, 0) == ALBUM_OK) {
    int n = 0;
    for (const TabShape& shape : tabs) {
      TTab* tab = TTab::create(0, shape.name.c_str(), album->getPStrDict(), album->getPBagMngr());
      if (tab == nullptr) continue;
      for (const std::string& caption : shape.captions) {
        // Real files, so that the keys come from their content; some paths are long.
        std::string picture = pictureDir + "/" + std::string(std::size_t(pathPadding), 'P') +
                              "IMG_" + std::to_string(n++) + ".JPG";
        std::ofstream(picture, std::ios::binary) << "picture " << n;
        TItem* item = TItem::fromFile(0, picture.c_str(), caption.empty() ? nullptr : caption.c_str(),
                                      album->getPStrDict(), album->getPBagMngr(), tab);
        if (item != nullptr && tab->getCan()->append(item) == 0) delete item;
      }
      if (shape.selected) tab->select(0);
      if (album->group->insert(tab, nullptr, 0, nullptr) == 0) delete tab;
    }
    if (album->saveMerge(album->fileName, 0, 1) == ALBUM_OK) bytes = readAll(path);
  }
  delete album;
  return bytes;
}

std::string patched(std::string bytes, int offset, const std::string& with) {
  if (bytes.size() >= std::size_t(offset) + with.size()) bytes.replace(offset, with.size(), with);
  return bytes;
}

std::string word(unsigned v) { return std::string{char(v & 0xFF), char(v >> 8)}; }

}  // namespace

int makeAlbumSeeds(const std::string& dir) {
  if (libModule == nullptr) LIBMAIN(GetModuleHandle(ALBUM_MODULE_NAME), 0, 4096, nullptr);
  // The album and its pictures are made in a short scratch directory (paths of at most 79).
  std::string work = "/tmp/seedsXXXXXX";
  if (mkdtemp(work.data()) == nullptr) return -1;
  const std::string albumPath = work + "/SEED.ALB";

  const std::string longName(TAB_NAME_MAX, 'L');
  const std::string longCaption(200, 'c');
  struct Shape {
    const char* name;
    std::vector<TabShape> tabs;
    int pathPadding = 0;
  };
  const std::vector<Shape> shapes = {
      {"empty", {}},
      {"one-empty-tab", {{"Travel", {}}}},
      {"three-tabs", {{"Beach", {"Morning", "", "Dunes"}}, {"Snow", {""}}, {"Empty", {}}}},
      {"found-tab", {{"Found", {"hit"}}, {"Harbour", {"dusk", "night"}}}},
      {"selected-second", {{"First", {"a"}}, {"Second", {"b", "c"}, true}}},
      {"same-name-cases", {{"Travel", {"x"}}, {"TRAVEL", {"y"}}}},
      {"long-texts", {{longName, {longCaption}}, {"x", {longCaption, "short"}}}, 140},
      {"ansi-names", {{"\xC9t\xE9", {"caf\xE9 cr\xE8me"}}, {"\xDC" "ber", {"\xA9 1992"}}}},
      {"many-pictures", {{"Many", std::vector<std::string>(40, "")}}},
  };
  int made = 0;
  std::string threeTabs;
  for (const Shape& shape : shapes) {
    std::string bytes = makeAlbum(albumPath, shape.tabs, work, shape.pathPadding);
    if (bytes.empty() || !writeSeed(dir, shape.name, bytes)) {
      std::filesystem::remove_all(work);
      return -1;
    }
    if (std::string(shape.name) == "three-tabs") threeTabs = bytes;
    ++made;
  }
  // Headers the reader must accept, and a few it must refuse, on a full album.
  const std::pair<const char*, std::string> variants[] = {
      {"signature-1.00", patched(threeTabs, HDR_SIGNATURE, "Zenvoll Album v1.00   ")},
      {"signature-1.01", patched(threeTabs, HDR_SIGNATURE, "Zenvoll Album v1.01   ")},
      {"signature-last-char", patched(threeTabs, HDR_SIGNATURE + 21, "X")},
      {"format-level-15", patched(threeTabs, HDR_FORMAT_LEVEL, word(15))},
      {"format-level-13", patched(threeTabs, HDR_FORMAT_LEVEL, word(13))},
      {"format-level-negative", patched(threeTabs, HDR_FORMAT_LEVEL, word(0x8000))},
      {"reserved-set", patched(threeTabs, HDR_RESERVED1, word(0xBEEF) + word(7) + "\1\2\3\4")},
      {"header-only", threeTabs.substr(0, HEADER_SIZE)},
  };
  for (const auto& [name, bytes] : variants) {
    if (!writeSeed(dir, name, bytes)) break;
    ++made;
  }
  std::filesystem::remove_all(work);
  return made;
}

}  // namespace seeds
