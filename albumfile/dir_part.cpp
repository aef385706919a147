// dirPart: the directory part of a path, with its last backslash.

#include "album/album.h"

void dirPart(char* path) {
  if (path == nullptr) return;
  char* cut = path;  // just after the last backslash; the start when there is none
  for (char* p = path; *p != '\0'; ++p)
    if (*p == '\\') cut = p + 1;
  *cut = '\0';
}
