// TAlbum::save: the application's save, in place or under a new name.
//
// The album is written whole into QKVER10.TMP beside the target and flushed to disk; the
// album lets go of its file and the target is replaced by one atomic rename; the album's
// stream then opens the saved file. A failed save leaves the target byte for byte as it was
// and the album holding its own file again. Once the rename is made the save has succeeded;
// when the saved file cannot be opened again the album is left not writable in place.

#include <memory>
#include <new>

#include "vellumoire/album.h"
#include "albumfile/admission.h"
#include "albumfile/reopen.h"
#include "albumfile/replace.h"
#include "albumfile/temp_file.h"
#include "outside/platform/wait_cursor.h"
#include "outside/platform/guard.h"
#include "vellumoire/objects/stream.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"

using platform::lstrcmp;
using platform::lstrcpy;

int TAlbum::save(unsigned, const char* name, int deleteOnFailure) {
  return guarded(static_cast<int>(ALBUM_NOT_SAVED), [&]() -> int {
    // Admission.
    if (name == nullptr) return writable != 0 ? ALBUM_OK : ALBUM_NOT_SAVEABLE;
    // An empty name is no file, even for an album that has none yet to save in place.
    if (name[0] == '\0') return ALBUM_NOT_SAVEABLE;
    bool inPlace = lstrcmp(name, fileName) == 0;
    if (inPlace && writable == 0) return ALBUM_NOT_SAVEABLE;
    char tmpName[ALBUM_PATH_SIZE];
    if (!makeTempName(*this, name, tmpName)) return ALBUM_NOT_SAVED;
    bool created = false;
    if (!inPlace && !admitTarget(name, &created)) return ALBUM_NOT_SAVEABLE;

    WaitCursor cursor;
    // No other program opens the album, or saves into its directory, until the saved file
    // has taken its place and the album holds it again.
    platform::DirectoryHold directory(tmpName);
    int status = ALBUM_OK;
    bool committed = false;
    std::unique_ptr<IStream> tmp(new (std::nothrow) IStream());
    long position = 0;
    bool opened = false;
    bool written = tmp != nullptr && stream != nullptr &&
                   writeAlbumToTemp(*this, *tmp, tmpName, &position, &opened);
    if (!written) {
      status = ALBUM_NOT_SAVED;
      if (opened) tmp->remove(tmpName);
    } else {
      bool wasOpen = releaseAlbumFile(*this);
      if (!renameOverTarget(name, tmpName)) {
        status = ALBUM_NOT_SAVED;
        // The target still holds its album (the rename is atomic); a target that is missing
        // leaves the temporary file as the only copy on disk, and it stays.
        if (platform::fileExists(name)) tmp->remove(tmpName);
        holdAlbumFileAgain(*this, wasOpen);
      } else {
        // The album now belongs to the saved file, whatever follows: the save succeeded. An
        // album that cannot hold its new file open again may not be saved in place: another
        // program may write the file meanwhile, and a save here would write over that blind.
        committed = true;
        if (name != fileName) lstrcpy(fileName, name);
        writable = settleOnSavedFile(*this, fileName, position, true) ? 1 : 0;
      }
    }
    tmp.reset();  // done with the temporary file

    if (status == ALBUM_OK) dirty = 0;
    // A target that the admission test made is not left behind empty; a file that existed
    // before, and above all the album's own file, is never deleted.
    if (status != ALBUM_OK && deleteOnFailure != 0 && created && !committed &&
        !platform::sameFile(name, fileName))
      runtimeRemove(name);
    return status;
  });
}
