// TAlbum::saveMerge: the batch save of the merge and path-changing entry points. No refusal,
// no cursor; the dictionary's failure state also fails it; with last set the album's file is
// left closed. A save whose rename is made has succeeded; when the saved file cannot be opened
// again (last 0), writable is 0 afterwards, so that the caller knows it holds no file.

#include <memory>
#include <new>

#include "vellumoire/album.h"
#include "albumfile/reopen.h"
#include "albumfile/replace.h"
#include "albumfile/temp_file.h"
#include "outside/platform/guard.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/platform/files.h"

int TAlbum::saveMerge(const char* name, unsigned, int last) {
  return guarded(static_cast<int>(ALBUM_NOT_SAVED), [&]() -> int {
    writable = 0;
    if (name == nullptr) return ALBUM_OK;
    writable = 1;
    char tmpName[ALBUM_PATH_SIZE];
    if (!makeTempName(*this, name, tmpName)) return ALBUM_NOT_SAVED;
    if (strDict != nullptr && strDict->failed() != 0) return ALBUM_NOT_SAVED;

    platform::DirectoryHold directory(tmpName);  // as in save: the whole replacement
    int status = ALBUM_OK;
    std::unique_ptr<IStream> tmp(new (std::nothrow) IStream());
    long position = 0;
    bool opened = false;
    bool written = tmp != nullptr && writeAlbumToTemp(*this, *tmp, tmpName, &position, &opened);
    if (!written || strDict->failed() != 0) {
      // The album's stream is left as it was, so the album can be saved again.
      status = ALBUM_NOT_SAVED;
      if (opened) runtimeRemove(tmpName);
    } else {
      bool wasOpen = releaseAlbumFile(*this);
      if (!renameOverTarget(name, tmpName)) {
        status = ALBUM_NOT_SAVED;
        if (platform::fileExists(name)) runtimeRemove(tmpName);
        holdAlbumFileAgain(*this, wasOpen);
      } else if (!settleOnSavedFile(*this, name, position, last == 0)) {
        // Saved, but not held: the album goes on from memory, not writable in place.
        writable = 0;
      }
    }
    return status;
  });
}
