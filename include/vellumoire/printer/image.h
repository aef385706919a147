#pragma once
// Pictures decoded for printing: JPEG (with its EXIF orientation applied), PNG, BMP and GIF.
// Large pictures are scaled down while they are decoded, so that memory stays bounded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vellumoire/platform/export.h"

enum class ImageFormat { Unknown, Jpeg, Png, Bmp, Gif };

// The format a file's first bytes show (at least 12 bytes should be given).
OUTSIDE_API ImageFormat sniffImageFormat(const unsigned char* data, std::size_t length);
OUTSIDE_API const char* imageFormatName(ImageFormat format);  // "JPEG", "PNG", "BMP", "GIF", "unknown"

struct Image {
  int width = 0;
  int height = 0;
  // Premultiplied ARGB, 32 bits a pixel, native-endian (cairo's ARGB32), rows of `stride` bytes.
  int stride = 0;
  std::vector<std::uint32_t> pixels;
};

// Decodes a picture so that it fits within maxWidth x maxHeight pixels (keeping its aspect
// ratio, upright after the EXIF orientation). False with `why` set when the data is not a
// picture that can be decoded; never reads past `length`.
OUTSIDE_API bool decodeImage(const unsigned char* data, std::size_t length, int maxWidth, int maxHeight,
                 Image& out, std::string& why);
// The same from a file (ANSI path, through the platform's file door).
OUTSIDE_API bool decodeImageFile(const char* path, int maxWidth, int maxHeight, Image& out, std::string& why);
