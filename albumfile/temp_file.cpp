// The temporary file of a save (see temp_file.h).

#include "albumfile/temp_file.h"

#include <cstring>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/stream.h"
#include "vellumoire/platform/wintypes.h"
#include "outside/objects/strdict.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"
#include "albumfile/dir_part.h"

using platform::AnsiUpper;
using platform::lstrcat;
using platform::lstrcmp;
using platform::lstrcpy;
using platform::lstrlen;
using platform::MODE_ALBUM_CREATE;

bool makeTempName(const TAlbum& album, const char* target, char* tmpName) {
  if (target == nullptr || target[0] == '\0' || lstrlen(target) > ALBUM_PATH_SIZE - 1)
    return false;
  char title[ALBUM_PATH_SIZE];
  lstrcpy(title, namePart(target));
  AnsiUpper(title);
  if (lstrcmp(title, TEMP_FILE_NAME) == 0) return false;
  char dir[ALBUM_PATH_SIZE];
  lstrcpy(dir, target);
  dirPart(dir);
  if (lstrlen(dir) + lstrlen(TEMP_FILE_NAME) > ALBUM_PATH_SIZE - 1) return false;
  lstrcpy(tmpName, dir);
  lstrcat(tmpName, TEMP_FILE_NAME);
  // Written in another form, the temporary name may still reach the target or the album's
  // own file; emptying it would destroy that file.
  if (platform::sameFile(tmpName, target)) return false;
  // (A save in place has asked that already: its target is the album's file.)
  if (album.fileName[0] != '\0' && std::strcmp(album.fileName, target) != 0 &&
      platform::sameFile(tmpName, album.fileName))
    return false;
  return true;
}

bool writeAlbumToTemp(TAlbum& album, IStream& tmp, const char* tmpName, long* position,
                      bool* opened) {
  *opened = false;
  *position = 0;
  // An album without its objects (its opening failed for want of memory) has nothing to save.
  if (album.group == nullptr || album.bagMngr == nullptr || album.strDict == nullptr)
    return false;
  bool existed = platform::fileExists(tmpName);
  tmp.open(tmpName, MODE_ALBUM_CREATE);
  if (tmp.openFailed()) {
    // An open can fail after it made the file; a file that was there before may be another
    // program's save in progress, and is not ours to remove.
    *opened = !existed && platform::fileExists(tmpName);
    return false;
  }
  *opened = true;
  // writeHeader and the group's write give the stream's state (0: written); the manager's
  // and the dictionary's writes say true when written.
  bool dictionaryWritten = album.writeHeader(tmp) == 0 && album.bagMngr->write(tmp) &&
                           album.group->write(tmp) == 0 && album.strDict->write(tmp, position);
  // The replacement must find the whole album on disk, not in a cache.
  if (dictionaryWritten && !tmp.bad()) tmp.sync();
  tmp.close();
  return dictionaryWritten && !tmp.openFailed() && !tmp.bad();
}
