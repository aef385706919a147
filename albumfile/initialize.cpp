// TAlbum::initialize: opens the album as the application does, or builds a new empty album
// when its file cannot be read.

#include <new>

#include "vellumoire/album.h"
#include "album/content.h"
#include "vellumoire/group.h"
#include "outside/platform/guard.h"
#include "frame/library.h"
#include "vellumoire/objects/bagmngr.h"
#include "outside/objects/strdict.h"
#include "vellumoire/platform/strings.h"
#include "resources/texts.h"

using platform::lstrcpy;

int TAlbum::initialize(unsigned window, unsigned tabArgument, unsigned headerArgument) {
  return guarded(static_cast<int>(ALBUM_NO_GROUP), [&]() -> int {
    hWnd = window;
    dirty = 0;
    if (notebook != nullptr) notebook->reset();
    int status = read(fileName, tabArgument, headerArgument, 0);
    if (status == ALBUM_OK || status == ALBUM_NO_DICTIONARY) return status;

    // A new, empty album. What the failed read made goes first; the stream stays as the read
    // left it (open on the file after a header failure), and writable as the read set it.
    releaseAlbumContent(*this);
    int ok = 0;
    strDict = TStrDict::create(&ok, 0);
    if (ok == 0 || strDict == nullptr) return ALBUM_NO_DICTIONARY;
    bagMngr = TBagMngr::create(this, strDict);
    if (bagMngr == nullptr) return ALBUM_NO_BAG_MANAGER;
    initHeader();
    char rootName[TEXT_BUFFER_SIZE];
    lstrcpy(rootName, loadText(TXT_ROOT_GROUP));
    group = new (std::nothrow) TGroup(rootName, 0, nullptr, hWnd);
    if (group == nullptr) return ALBUM_NO_GROUP;
    createTOC(hWnd);
    return status;
  });
}
