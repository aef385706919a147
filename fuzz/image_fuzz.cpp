// The picture decoders that printing and thumbnails use (JPEG with its EXIF orientation, PNG,
// BMP, GIF, HEIF/HEIC and AVIF, WebP, TIFF), from arbitrary bytes, into a box whose size the
// input's last two bytes choose; the high bit of the last one sends the input through the
// thumbnails' decode (decodeForScaling: at most twice the box, a file's own thumbnail where it
// has one) instead of the printing's (decodeImage). A decoded picture must fit its box, be
// non-empty and hold every row it claims; a refusal must say why.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "outside/printer/image_decoders.h"
#include "vellumoire/printer/image.h"

using vellumoire::Image;
using vellumoire::decodeImage;
using vellumoire::imageFormatName;
using vellumoire::sniffImageFormat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int maxWidth = 1 + data[size - 2] % 128;
  const int maxHeight = 1 + data[size - 1] % 128;
  const bool forThumbnail = (data[size - 1] & 0x80) != 0;
  size -= 2;

  (void)imageFormatName(sniffImageFormat(data, size));
  Image image;
  std::string why;
  bool decoded = forThumbnail ? imaging::decodeForScaling(data, size, maxWidth, maxHeight, image, why)
                              : decodeImage(data, size, maxWidth, maxHeight, image, why);
  const int boxWidth = forThumbnail ? 2 * maxWidth : maxWidth, boxHeight = forThumbnail ? 2 * maxHeight : maxHeight;
  if (decoded) {
    if (image.width <= 0 || image.height <= 0 || image.width > boxWidth || image.height > boxHeight)
      std::abort();
    if (image.stride < image.width * 4 ||
        image.pixels.size() * 4 < std::size_t(image.stride) * std::size_t(image.height))
      std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}
