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

// The quality of the JPEG data a printed page embeds for an opaque picture.
constexpr int PAGE_JPEG_QUALITY = 88;
// Gives an opaque picture the JPEG data a page embeds for it (image.jpeg, of
// PAGE_JPEG_QUALITY); a picture with transparency, or one whose data cannot be made, keeps
// none. Whether it has it afterwards.
OUTSIDE_API bool attachPageJpeg(Image& image);

}  // namespace vellumoire
