// Releasing the objects an album holds (see content.h).

#include "album/content.h"

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "outside/objects/strdict.h"

void releaseAlbumContent(TAlbum& album) {
  if (album.doneFlag != 0) {
    // done(): the group, the table of contents and the manager are the caller's now.
    if (album.group != nullptr) album.group->freeResources();
  } else {
    delete album.group;
    if (album.tocCan != nullptr) {
      album.tocCan->flush();
      delete album.tocCan;
    }
    delete album.bagMngr;
  }
  album.group = nullptr;
  album.tocCan = nullptr;
  album.bagMngr = nullptr;
  delete album.strDict;
  album.strDict = nullptr;
  album.curTab = nullptr;
  album.curItem = nullptr;
  album.foundTab = nullptr;
  album.foundCan = nullptr;
}
