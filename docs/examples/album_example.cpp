// A small program that uses the album library as a caller would: it makes an album, adds a
// tab with a picture, saves it, opens it again, merges a second album into it and saves it.
//
//   album_example WORKDIR PICTURE
//
// WORKDIR is a folder to write the albums into; PICTURE is an image file to add.

#include <vellumoire/album.h>
#include <vellumoire/group.h>
#include <vellumoire/notebook/notebook.h>
#include <vellumoire/objects/container.h>
#include <vellumoire/objects/item.h>
#include <vellumoire/objects/tab.h>

#include <cstdio>
#include <new>
#include <string>

namespace {

// Host paths are handed to the library with '\' separators.
std::string libraryPath(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Makes a new album file with one tab holding one picture.
int makeAlbum(const std::string& file, const char* tabName, const std::string& picture) {
  NOTEBOOK view;  // the headless view
  // An album without a file name: initialize gives 6 and a new empty album, which a save under
  // a new name may then write (an album whose own file could not be read is never saved over
  // that file).
  TAlbum* album = new (std::nothrow) TAlbum(&view, nullptr);
  if (album == nullptr) return ALBUM_NO_GROUP;
  view.setDocument(album);
  int status = album->initialize(1, 0, 0);
  if (status != ALBUM_NO_NAME) {
    view.setDocument(nullptr);
    delete album;
    return status;
  }
  TTab* tab = TTab::create(album->hWnd, tabName, album->getPStrDict(), album->getPBagMngr());
  if (tab == nullptr || !album->addNewTab(tab, nullptr, 0)) {
    delete tab;  // a tab the album refused stays the caller's
    view.setDocument(nullptr);
    delete album;
    return ALBUM_NO_GROUP;
  }
  album->setCurrentTab(tab);
  TItem* item = TItem::fromFile(album->hWnd, picture.c_str(), "An example", album->getPStrDict(),
                                album->getPBagMngr(), tab);
  if (item != nullptr && album->addItem(0, item, nullptr) == 0) delete item;  // a duplicate
  // A new name: the save makes the file (deleteOnFailure 1 removes it again if the save fails).
  status = album->save(0, file.c_str(), 1);
  view.setDocument(nullptr);
  delete album;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: album_example WORKDIR PICTURE\n");
    return 64;
  }
  std::string dir = libraryPath(argv[1]);
  std::string picture = libraryPath(argv[2]);
  std::string first = dir + "\\first.alb", second = dir + "\\second.alb";

  int status = makeAlbum(first, "Travel", picture);
  if (status == ALBUM_OK) status = makeAlbum(second, "TRAVEL", picture);
  if (status != ALBUM_OK) {
    std::fprintf(stderr, "album_example: making the albums failed with status %d\n", status);
    return 1;
  }

  // Open the first album, merge the second into it and save it in place.
  NOTEBOOK view;
  TAlbum* album = new (std::nothrow) TAlbum(&view, first.c_str());
  TAlbum* other = new (std::nothrow) TAlbum(nullptr, second.c_str());
  if (album == nullptr || other == nullptr) return 1;
  view.setDocument(album);
  status = album->initialize(1, 0, 0);
  if (status == ALBUM_OK) status = other->read(second.c_str(), 0, 0, 1);  // merge mode
  if (status == ALBUM_OK && album->merge(other, 0, nullptr, 0) == 0) status = ALBUM_NO_BAG_MANAGER;
  if (status == ALBUM_OK) status = album->save(0, first.c_str(), 0);
  int pictures = album->getNumberImages();
  int tabs = album->getCurrentTabCan()->count();
  delete other;
  view.setDocument(nullptr);
  delete album;
  if (status != ALBUM_OK) {
    std::fprintf(stderr, "album_example: the merge failed with status %d\n", status);
    return 1;
  }
  // Travel and TRAVEL are one tab, and the same picture is not added twice.
  std::printf("merged: %d tab(s), %d picture(s)\n", tabs, pictures);
  return tabs == 1 && pictures == 1 ? 0 : 1;
}
