// Telling two pictures of one key apart (see same_picture.h).

#include "merge/same_picture.h"

#include "merge/dictionary_state.h"
#include "outside/objects/picture_content.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/platform/strings.h"

using platform::ansiUpperChar;

namespace {

// Equal path texts without regard to case (over Windows-1252).
bool samePath(const TItem& a, const TItem& b) {
  // Bound to one dictionary and one picture-file manager, equal parts make equal paths
  // without a text being built (the usual case in a merge: both are this album's).
  if (a.dict() == b.dict() && a.bag() == b.bag() && a.dirIndex() == b.dirIndex() &&
      a.nameIndex() == b.nameIndex())
    return true;
  char pathA[PATH_TEXT_SIZE];
  char pathB[PATH_TEXT_SIZE];
  int lengthA = a.getPath(pathA, sizeof pathA);
  int lengthB = b.getPath(pathB, sizeof pathB);
  if (lengthA != lengthB) return false;
  for (int i = 0; i < lengthA; ++i)
    if (ansiUpperChar(static_cast<unsigned char>(pathA[i])) !=
        ansiUpperChar(static_cast<unsigned char>(pathB[i])))
      return false;
  return true;
}

}  // namespace

bool samePicture(const TItem& held, const TItem& incoming, TStrDict* dict) {
  if (samePath(held, incoming)) return true;
  char pathA[PATH_TEXT_SIZE];
  char pathB[PATH_TEXT_SIZE];
  held.getPath(pathA, sizeof pathA);
  incoming.getPath(pathB, sizeof pathB);
  switch (compareFileContents(pathA, pathB)) {
    case SameContent::Same: return true;
    case SameContent::Different: return false;
    case SameContent::Unreadable: return true;  // the key decides
    case SameContent::NoMemory: break;
  }
  recordOutOfMemory(dict);
  return true;
}
