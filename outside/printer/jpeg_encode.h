#pragma once
// Encoding a decoded picture as JPEG, for embedding it in a PDF page.

#include "vellumoire/printer/image.h"

// Whether every pixel is fully opaque (JPEG holds no transparency).
bool isOpaque(const Image& image);
// The picture as JPEG data of the given quality (1 to 100), in a block to be released with
// std::free; NULL when it cannot be made (out of memory, or an empty picture).
unsigned char* encodeJpeg(const Image& image, int quality, unsigned long& size);
