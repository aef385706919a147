#pragma once
// The album library's plain entry points: the load and unload entries, and the two batch
// operations on album files.

#include "vellumoire/api.h"
#include "vellumoire/platform/wintypes.h"

extern "C" {
// Load entry: makes the module object. 1 accepts the load, 0 refuses it.
ALBUM_API int LIBMAIN(platform::HINSTANCE instance, unsigned dataSegment, unsigned heapSize,
                      char* commandLine);
// Unload entry: 1, whatever the reason for the unload.
ALBUM_API int WEP(int exitReason);

// Merges the album files of the source list into the target album file. Returns the palette
// library's closing result; the status goes through *status. mergeMode is not consulted: the
// merge always runs in merge mode 1.
ALBUM_API int MERGEALBUMS(char* target, char** sources, int count, char* picturePath,
                          unsigned hwnd, int mergeMode, int* status);
// Rewrites the picture paths of an album file. Texts are upper-cased in place. hwnd goes to
// the album's read and save.
ALBUM_API unsigned CHANGEALBUMPATHS(char* oldPath, char* newPath, char* albumPath,
                                    unsigned hwnd, int* status);
}
