/*
 * Assembles an album by hand instead of opening one. The dictionary is made before the manager,
 * which takes it, and each tab and picture then takes both. Tabs go into the group and pictures
 * into a tab, and the destructor deletes the album.
 */
#pragma once
// An album built in memory for the benchmarks: a group, a dictionary and a picture-file
// manager, tabs of pictures whose paths need not exist.

#include <new>
#include <string>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"

class BenchAlbum {
 public:
  BenchAlbum() {
    album = new (std::nothrow) TAlbum(nullptr, nullptr);
    int ok = 0;
    album->hWnd = 1;
    album->strDict = TStrDict::create(&ok, 0);
    album->bagMngr = TBagMngr::create(album, album->strDict);
    album->group = new (std::nothrow) TGroup("Arrangements", 0, nullptr, 1);
  }
  ~BenchAlbum() { delete album; }
  // The destructor deletes a raw pointer, so a copy would delete the same album twice.
  BenchAlbum(const BenchAlbum&) = delete;
  BenchAlbum& operator=(const BenchAlbum&) = delete;

  TTab* tab(const std::string& name) {
    TTab* t = TTab::create(1, name.c_str(), album->strDict, album->bagMngr);
    album->group->insert(t, nullptr, 0, nullptr);
    return t;
  }
  TItem* picture(TTab* t, const std::string& path) {
    TItem* p = TItem::fromFile(1, path.c_str(), nullptr, album->strDict, album->bagMngr, t);
    t->getCan()->append(p);
    return p;
  }
  // Photo 123 is \home\me\Pictures\1992\folder23\IMG_100123.JPG: 50 folders, and a different file
  // name for each i.
  static std::string photo(int i) {
    return "\\home\\me\\Pictures\\1992\\folder" + std::to_string(i % 50) + "\\IMG_" +
           std::to_string(100000 + i) + ".JPG";
  }

  TAlbum* album;
};
