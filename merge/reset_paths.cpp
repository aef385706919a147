// TAlbum::resetPaths: a rewrite of the stored picture directories, done by the album's
// picture-file manager.

#include "vellumoire/album.h"
#include "vellumoire/objects/bagmngr.h"

void TAlbum::resetPaths(const char* from, const char* to) {
  if (bagMngr == nullptr || to == nullptr) return;
  bagMngr->resetPaths(from, to);
}
