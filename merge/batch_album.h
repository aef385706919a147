#pragma once
// What the two batch entry points share: their path arguments, their albums without a view,
// and the last save that ends such an album's life.

#include <memory>

#include "vellumoire/album.h"

namespace batch {

// A path argument the library can use: ALBUM_NO_NAME for a NULL or empty text, and
// ALBUM_CANNOT_OPEN for one longer than the 79 characters an album path may have.
int pathStatus(const char* path);

// A batch album of path, without a view, or NULL when it (or its file stream) could not be made.
std::unique_ptr<TAlbum> makeAlbum(const char* path);

// The last save (the file is left closed), then the album is deleted and its dictionary's
// storage handed to the diagnostics library. With mapDictionaryFailure, a dictionary that
// has failed gives ALBUM_NO_BAG_MANAGER whatever the save said.
int finishAlbum(std::unique_ptr<TAlbum>& album, const char* path, unsigned hwnd,
                bool mapDictionaryFailure);

}  // namespace batch
