#pragma once
// Encoding a decoded picture as JPEG: for embedding it in a PDF page, and for serving it.

#include "vellumoire/platform/export.h"
#include "vellumoire/printer/image.h"

namespace vellumoire {

// Whether every pixel is fully opaque (JPEG holds no transparency).
OUTSIDE_API bool isOpaque(const Image& image);
// The picture as JPEG data of the given quality (1 to 100), in a block to be released with
// std::free; NULL when it cannot be made (out of memory, or an empty picture).
OUTSIDE_API unsigned char* encodeJpeg(const Image& image, int quality, unsigned long& size);

}  // namespace vellumoire
