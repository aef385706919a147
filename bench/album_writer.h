#pragma once
// Writes a model album as an album file through the library's own objects: a new album, its
// tabs, pictures made from paths that name no file (so their keys come from the path text),
// then the batch save.

#include <string>

#include "bench/album_model.h"

namespace bench {

bool writeAlbumFile(const std::string& hostPath, const AlbumModel& model);

}  // namespace bench
