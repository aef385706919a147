// TAlbum::resetPaths: a rewrite of the stored picture directories, done by the album's
// picture-file manager. The rewrite is whole or not made; since this operation has no result,
// a rewrite that could not be made (memory ran out, or a new directory text would be longer
// than a directory text may be) puts the album's dictionary in its failure state, which the
// batch entry points and saveMerge test.

#include "vellumoire/album.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/bagmngr.h"

void TAlbum::resetPaths(const char* from, const char* to) {
  if (bagMngr == nullptr || to == nullptr) return;
  if (bagMngr->resetPaths(from, to) < 0 && strDict != nullptr) strDict->markFailed();
}
