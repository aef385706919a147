// Telling a picture file's format from its first bytes.

#include <cstring>

#include "vellumoire/printer/image.h"

ImageFormat sniffImageFormat(const unsigned char* data, std::size_t length) {
  if (data == nullptr) return ImageFormat::Unknown;
  if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::Jpeg;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (length >= 8 && std::memcmp(data, kPng, 8) == 0) return ImageFormat::Png;
  if (length >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
    return ImageFormat::Gif;
  // A bitmap file header: "BM", then (at 14) the size of an info header we know.
  if (length >= 18 && data[0] == 'B' && data[1] == 'M') {
    unsigned long infoSize = static_cast<unsigned long>(data[14]) | (static_cast<unsigned long>(data[15]) << 8) |
                             (static_cast<unsigned long>(data[16]) << 16) |
                             (static_cast<unsigned long>(data[17]) << 24);
    if (infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 ||
        infoSize == 108 || infoSize == 124)
      return ImageFormat::Bmp;
  }
  return ImageFormat::Unknown;
}

const char* imageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Png: return "PNG";
    case ImageFormat::Bmp: return "BMP";
    case ImageFormat::Gif: return "GIF";
    case ImageFormat::Unknown: break;
  }
  return "unknown";
}
