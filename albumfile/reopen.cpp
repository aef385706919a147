// The album's stream around the replacement of the target (see reopen.h).

#include "albumfile/reopen.h"

#include "vellumoire/album.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"

using platform::MODE_ALBUM_READ;

bool releaseAlbumFile(TAlbum& album) {
  if (album.stream == nullptr) return false;
  bool wasOpen = album.stream->isOpen();
  album.stream->close();
  album.stream->clear();
  return wasOpen;
}

void holdAlbumFileAgain(TAlbum& album, bool wasOpen) {
  if (!wasOpen || album.stream == nullptr || album.fileName[0] == '\0') return;
  album.stream->open(album.fileName, MODE_ALBUM_READ);
  // Not held: the album goes on from memory, not writable in place, since another program
  // may write its file now.
  if (album.stream->openFailed()) {
    album.stream->clear();
    album.writable = 0;
  }
}

bool settleOnSavedFile(TAlbum& album, const char* name, long position, bool reopen) {
  // The temporary file was flushed before the rename; a directory that cannot be synced
  // leaves the rename to the file system's own write-back, and the save stands.
  platform::syncDirectoryOf(name);
  if (!reopen) return true;
  if (album.stream == nullptr) return false;
  album.stream->open(name, MODE_ALBUM_READ);
  if (album.stream->openFailed()) {
    // The album goes on from memory; its stream is closed and clear.
    album.stream->clear();
    return false;
  }
  if (album.strDict != nullptr) album.strDict->rebind(*album.stream, position);
  return true;
}
