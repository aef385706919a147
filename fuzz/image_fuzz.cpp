// The picture decoders that printing uses (JPEG with its EXIF orientation, PNG, BMP, GIF,
// HEIF/HEIC and AVIF, WebP, TIFF),
// from arbitrary bytes, into a box whose size the input's last two bytes choose. A decoded
// picture must fit the box, be non-empty and hold every row it claims; a refusal must say why.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "vellumoire/printer/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int maxWidth = 1 + data[size - 2] % 128;
  const int maxHeight = 1 + data[size - 1] % 128;
  size -= 2;

  (void)imageFormatName(sniffImageFormat(data, size));
  Image image;
  std::string why;
  if (decodeImage(data, size, maxWidth, maxHeight, image, why)) {
    if (image.width <= 0 || image.height <= 0 || image.width > maxWidth ||
        image.height > maxHeight)
      std::abort();
    if (image.stride < image.width * 4 ||
        image.pixels.size() * 4 < std::size_t(image.stride) * std::size_t(image.height))
      std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}
