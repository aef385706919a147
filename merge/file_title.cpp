// fileTitle: a path reduced, in place, to its file name and extension.

#include "vellumoire/album.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"
#include "merge/file_title.h"

using platform::lstrcat;
using platform::lstrcpy;

void fileTitle(char* path) {
  if (path == nullptr) return;

  // The work copy holds at most 79 characters: a longer text is cut, never overrun.
  char copy[ALBUM_PATH_SIZE];
  int n = 0;
  while (n < ALBUM_PATH_SIZE - 1 && path[n] != '\0') {
    copy[n] = path[n];
    ++n;
  }
  copy[n] = '\0';

  // The DOS limits: drive 2, directory 65, file name 8, extension 4 with its dot.
  char drive[3];
  char dir[66];
  char name[9];
  char ext[5];
  platform::splitPath(copy, drive, dir, name, ext);

  // The title is made of parts of the path itself, so it is never longer than the text it
  // replaces.
  lstrcpy(path, name);
  lstrcat(path, ext);
}
