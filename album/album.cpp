// TAlbum: construction, destruction and done().

#include "vellumoire/album.h"

#include <cstring>
#include <new>

#include "album/content.h"
#include "vellumoire/objects/stream.h"

TAlbum::TAlbum(NOTEBOOK* view, const char* name)
    : hWnd(0),
      group(nullptr),
      fileName{},
      curItem(nullptr),
      curTab(nullptr),
      tocCan(nullptr),
      foundTab(nullptr),
      foundCan(nullptr),
      notebook(view),
      dirty(0),
      header{},
      strDict(nullptr),
      stream(nullptr),
      bagMngr(nullptr),
      doneFlag(0),
      writable(1),
      onAltPath(0) {
  // A name over 79 characters is cut to the field.
  if (name != nullptr) {
    std::size_t n = strnlen(name, ALBUM_PATH_SIZE - 1);
    std::memcpy(fileName, name, n);
    fileName[n] = '\0';
  }
  initHeader();
  // Without a stream object the album cannot be read (read gives 2) or saved (4).
  stream = new (std::nothrow) IStream();
}

TAlbum::~TAlbum() {
  releaseAlbumContent(*this);
  if (stream != nullptr) {
    stream->close();
    delete stream;
    stream = nullptr;
  }
}

// After done() the album's destructor leaves the group (with its tabs), the table of contents
// and the picture-file manager alone: whoever called done() has taken them and deletes them
// (the group and the table of contents before the manager, and all of them before the
// dictionary's storage goes, since the pictures' texts live there; detach the storage with
// TStrDict::setHandle(0) first when the pictures must outlive the album). The destructor still
// deletes the dictionary and the stream.
void TAlbum::done() { doneFlag = 1; }
