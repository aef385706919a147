// TAlbum::initMerge: the target album of a batch merge. Its file is read in merge mode; a
// file that holds no album (it does not exist, or is shorter than a header) or is no album
// of ours (another signature, too old a format level) gives way to a new empty album, which
// the next save writes in its place. Everything else is reported instead, because replacing
// the file could lose an album: a read that ran out of memory, a file that exists (or may
// exist: its look-up failed) but cannot be opened, a header that met a read error, and a
// file with a good header whose sections fail (damaged, or read while memory ran out: the
// two cannot be told apart).

#include <cerrno>
#include <new>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "albumfile/made_anew.h"
#include "frame/library.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "resources/texts.h"

namespace {

// Whether a failed read of the target lets a new album take the file's place.
bool readGivesWay(const TAlbum& album, int status) {
  switch (status) {
    case ALBUM_NO_NAME:
      return true;
    case ALBUM_CANNOT_OPEN:
      return album.stream != nullptr && surelyMissing(album.fileName);
    case ALBUM_OLD_FORMAT:
    case ALBUM_BAD_SIGNATURE:
      return true;
    case ALBUM_READ_ERROR:
      // The header failed before any object was made, and not for want of memory, and
      // the file is too short to hold one. A header that failed in a longer file met a
      // read error (the stream cannot tell it from a short file): that album stays.
      return album.strDict == nullptr && album.stream != nullptr &&
             album.stream->error() != ENOMEM && tooShortForAnAlbum(*album.stream);
    default:  // 1, 9, 10: memory ran out while a good file was read
      return false;
  }
}

}  // namespace

int TAlbum::initMerge(unsigned hwnd, unsigned tabArgument) {
  int status = read(fileName, tabArgument, hwnd, 1);
  if (status == ALBUM_OK) return ALBUM_OK;
  if (!readGivesWay(*this, status)) return status;

  // What the failed read made is not reused: the group first, since its pictures refer to
  // the picture-file manager and the dictionary.
  delete group;
  group = nullptr;
  delete bagMngr;
  bagMngr = nullptr;
  delete strDict;
  strDict = nullptr;

  int ok = 0;
  strDict = TStrDict::create(&ok, 1);
  if (strDict != nullptr) strDict->freeResources();
  if (ok == 0 || strDict == nullptr) return ALBUM_NO_DICTIONARY;

  bagMngr = TBagMngr::create(this, strDict);
  if (bagMngr == nullptr) return ALBUM_NO_BAG_MANAGER;

  initHeader();

  group = new (std::nothrow) TGroup(loadText(TXT_ROOT_GROUP), 0, nullptr, hwnd);
  if (group == nullptr) return ALBUM_NO_BAG_MANAGER;
  if (group->getCan() == nullptr) return ALBUM_NO_BAG_MANAGER;  // a group without its container
  return ALBUM_OK;
}
