/*
 * Opens an album with or without a view and owns both objects, releasing what it held before each
 * new opening.
 */
#include "bench/open_album.h"

#include <algorithm>
#include <new>

#include "vellumoire/album.h"
#include "vellumoire/notebook/notebook.h"

namespace bench {

std::string libraryName(const std::string& hostPath) {
  std::string s = hostPath;
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

OpenAlbum::~OpenAlbum() { close(); }

void OpenAlbum::close() {
  // The album was built on the view, so it goes first. Clearing the pointers lets close() run
  // again, as the destructor does.
  delete album;
  delete view;
  album = nullptr;
  view = nullptr;
}

bool OpenAlbum::open(const std::string& hostPath) {
  close();
  view = new (std::nothrow) NOTEBOOK;
  if (!view) return false;
  album = new (std::nothrow) TAlbum(view, libraryName(hostPath).c_str());
  if (!album) return false;
  view->setDocument(album);
  // After a failed status both objects stay until the next close().
  return album->initialize(0, 0, 0) == ALBUM_OK;
}

bool OpenAlbum::openMerge(const std::string& hostPath) {
  close();
  std::string name = libraryName(hostPath);
  album = new (std::nothrow) TAlbum(nullptr, name.c_str());
  return album && album->read(album->fileName, 0, 0, 1) == ALBUM_OK;
}

}  // namespace bench
