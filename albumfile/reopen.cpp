// The album's stream after a replacement (see reopen.h).

#include "albumfile/reopen.h"

#include "album/album.h"
#include "outside/objects/stream.h"
#include "outside/platform/wintypes.h"
#include "outside/objects/strdict.h"
#include "outside/platform/files.h"

bool settleOnSavedFile(TAlbum& album, const char* name, long position, bool reopen) {
  bool settled = platform::syncDirectoryOf(name) == 0;
  if (album.stream == nullptr) return settled && !reopen;
  // The stream still holds the replaced file; it lets go of it now.
  album.stream->close();
  album.stream->clear();
  if (!reopen) return settled;
  album.stream->open(name, MODE_ALBUM_READ);
  if (album.stream->openFailed()) return false;
  if (album.strDict != nullptr) album.strDict->rebind(*album.stream, position);
  return settled;
}
