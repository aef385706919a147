// TAlbum::read: opens an album file and builds the album's objects from it.
//
// Status precedence is the order of the steps: 6 (no name), 2 (not opened), 3/7/8 (header),
// 9 (dictionary), 10 (picture-file manager), 1 (group), 3 (a section failed), then 0.

#include <cerrno>
#include <new>

#include "vellumoire/album.h"
#include "album/content.h"
#include "vellumoire/group.h"
#include "albumfile/alt_path.h"
#include "albumfile/made_anew.h"
#include "outside/platform/wait_cursor.h"
#include "outside/platform/guard.h"
#include "frame/library.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/stream.h"
#include "vellumoire/platform/wintypes.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/strings.h"
#include "resources/texts.h"

using platform::lstrcpy;
using platform::MODE_ALBUM_READ;
using platform::MODE_ALBUM_READWRITE;

namespace {

// Opens for reading and writing, else for reading only; both deny writing to others.
// Returns the album's writable flag for the open. Only a refusal of write access (another
// open holds the file, or the file or its disk is read-only) gives way to reading only; any
// other failure (an I/O error, no memory) is the open's failure, so that an album is never
// shown as read-only, or refused a save as held by another program, for a fault of the moment.
int openAlbumFile(IStream& stream, const char* name) {
  stream.close();
  stream.clear();
  stream.open(name, MODE_ALBUM_READWRITE);
  if (!stream.openFailed()) return 1;
  int error = stream.error();
  if (error != EBUSY && error != EAGAIN && error != EACCES && error != EPERM && error != EROFS)
    return 0;
  stream.clear();
  stream.open(name, MODE_ALBUM_READ);
  return 0;
}

TTab* firstTab(CAN* tabs) {
  if (tabs == nullptr) return nullptr;
  WNDTHING* e = tabs->first();
  return e != nullptr && e->type() == TYPE_TAB ? static_cast<TTab*>(e) : nullptr;
}

TTab* firstFoundTab(CAN* tabs) {
  if (tabs == nullptr) return nullptr;
  char found[TEXT_BUFFER_SIZE];
  lstrcpy(found, loadText(TXT_FOUND));
  for (WNDTHING* e = tabs->first(); e != nullptr; e = tabs->next()) {
    if (e->type() != TYPE_TAB) continue;
    TTab* tab = static_cast<TTab*>(e);
    if (tab->isNamed(found) != 0) return tab;
  }
  return nullptr;
}

}  // namespace

int TAlbum::read(const char* name, unsigned tabArgument, unsigned headerArgument, int merge) {
  return guarded(static_cast<int>(ALBUM_NO_GROUP), [&]() -> int {
    if (name == nullptr || name[0] == '\0') return ALBUM_NO_NAME;

    // The library reads only into a fresh album; one that already holds objects lets them go
    // first, so that nothing leaks and nothing points into the old album.
    if (group != nullptr || strDict != nullptr || bagMngr != nullptr || tocCan != nullptr) {
      if (notebook != nullptr) notebook->reset();
      releaseAlbumContent(*this);
    }

    writable = 1;
    if (stream != nullptr) writable = openAlbumFile(*stream, name);
    else writable = 0;  // no stream object: nothing can be opened
    if (onAlternatePicturePath(name)) {
      writable = 0;
      onAltPath = 1;
    }
    if (stream == nullptr || stream->openFailed()) return ALBUM_CANNOT_OPEN;

    // A file that fails to read may still hold an album (one I/O error, memory running out
    // while its objects are made): until it has been read whole, the album may not be saved
    // over it. Only a file too short for a header holds none and keeps writable as tested.
    const int mayWrite = writable;
    writable = 0;
    int status = readHeader(*stream, headerArgument);
    if (status != ALBUM_OK) {
      if (tooShortForAnAlbum(*stream)) writable = mayWrite;
      return status;
    }

    WaitCursor cursor;
    int ok = 0;
    strDict = TStrDict::create(&ok, merge);
    if (merge != 0 && strDict != nullptr) strDict->freeResources();
    if (ok == 0 || strDict == nullptr) return ALBUM_NO_DICTIONARY;

    bagMngr = TBagMngr::read(*stream, this, strDict);
    if (bagMngr == nullptr) return ALBUM_NO_BAG_MANAGER;

    group = new (std::nothrow) TGroup(*stream, hWnd, tabArgument, strDict, bagMngr);
    if (group == nullptr) return ALBUM_NO_GROUP;

    if (!stream->bad()) strDict->read(*stream);
    if (stream->bad()) return ALBUM_READ_ERROR;
    writable = mayWrite;

    if (merge != 0) {
      if (group->getSelTab() != nullptr) group->getSelTab()->deselect();
      return ALBUM_OK;
    }

    curTab = group->getSelTab();
    curItem = group->getSelItem();
    if (curTab == nullptr) {
      curTab = firstTab(group->getCan());
      if (curTab != nullptr) curTab->select(0);
    }
    if (curTab != nullptr) {
      if (curItem == nullptr) curItem = curTab->getSelItem();
      if (notebook != nullptr) notebook->showItem(curItem);
    }
    TTab* found = firstFoundTab(group->getCan());
    if (found != nullptr) foundTab = found;
    if (notebook != nullptr) createTOC(hWnd);
    return ALBUM_OK;
  });
}
