// dirPart: the directory part of a path, with its last separator; namePart: the rest, the
// file's own name. The file door takes '/' as
// a separator as well as '\', so a name written with '/' has its temporary file beside it too,
// never in the current directory (where the final rename could not even reach the target when
// the two lie on different file systems).

#include "vellumoire/album.h"
#include "albumfile/dir_part.h"

void dirPart(char* path) {
  if (path == nullptr) return;
  char* cut = path;  // just after the last backslash; the start when there is none
  for (char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/') cut = p + 1;
  *cut = '\0';
}

const char* namePart(const char* path) {
  if (path == nullptr) return "";
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}
