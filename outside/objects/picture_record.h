#pragma once
// The bytes of one picture record (records.h gives its size): base part, directory, name and
// caption indexes, key, little-endian. One place for the layout, used by a picture writing
// itself and by a tab writing its pictures in chunks.

#include "vellumoire/objects/item.h"
#include "outside/objects/little_endian.h"
#include "outside/objects/records.h"

inline void encodePictureRecord(const TItem& picture, unsigned char* out) {
  putLE16(out + 0, picture.id);
  putLE16(out + 2, picture.flags);
  putLE32(out + 4, picture.dirIndex());
  putLE32(out + 8, picture.nameIndex());
  putLE32(out + 12, picture.captionIndex());
  putLE32(out + 16, picture.key());
}
