#pragma once
// The album library's plain entry points: the load and unload entries, and the two batch
// operations on album files.

#include "vellumoire/api.h"
#include "vellumoire/platform/wintypes.h"

extern "C" {
// Load entry: makes the module object. 1 accepts the load, 0 refuses it.
ALBUM_API int LIBMAIN(HINSTANCE instance, unsigned dataSegment, unsigned heapSize,
                      char* commandLine);
// Unload entry: 1.
ALBUM_API int WEP(int ignored);

// Merges the album files of the source list into the target album file. Returns the palette
// library's closing result; the status goes through *status.
ALBUM_API int MERGEALBUMS(char* target, char** sources, int count, char* picturePath,
                          unsigned hwnd, int sixth, int* status);
// Rewrites the picture paths of an album file. Texts are upper-cased in place.
ALBUM_API unsigned CHANGEALBUMPATHS(char* oldPath, char* newPath, char* albumPath,
                                    unsigned value, int* status);
}
