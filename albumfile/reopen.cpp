// The album's stream around the replacement of the target (see reopen.h).

#include "albumfile/reopen.h"

#include "vellumoire/album.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"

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
  // Not held: the album goes on from memory, and the next open tells why.
  if (album.stream->openFailed()) album.stream->clear();
}

bool settleOnSavedFile(TAlbum& album, const char* name, long position, bool reopen) {
  bool settled = platform::syncDirectoryOf(name) == 0;
  if (!reopen) return settled;
  if (album.stream == nullptr) return false;
  album.stream->open(name, MODE_ALBUM_READ);
  if (album.stream->openFailed()) return false;
  if (album.strDict != nullptr) album.strDict->rebind(*album.stream, position);
  return settled;
}
