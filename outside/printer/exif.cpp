// The EXIF orientation of a picture, and turning a decoded picture upright.

#include <cstring>
#include <utility>

#include "outside/printer/image_decoders.h"

using vellumoire::Image;

namespace imaging {

namespace {

constexpr unsigned ORIENTATION_TAG = 0x0112;
constexpr unsigned TYPE_SHORT = 3;

struct Tiff {
  const unsigned char* data;
  std::size_t length;
  bool little;
  bool u16(std::size_t at, unsigned& v) const {
    // Testing at against length first keeps the unsigned subtraction from wrapping; at + 2 >
    // length could itself overflow for a huge offset.
    if (at > length || length - at < 2) return false;
    v = little ? data[at] | (data[at + 1] << 8) : (data[at] << 8) | data[at + 1];
    return true;
  }
  bool u32(std::size_t at, unsigned long& v) const {
    if (at > length || length - at < 4) return false;
    unsigned long b0 = data[at], b1 = data[at + 1], b2 = data[at + 2], b3 = data[at + 3];
    v = little ? b0 | (b1 << 8) | (b2 << 16) | (b3 << 24) : (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
    return true;
  }
};

}  // namespace

// Needs the "Exif" prefix and at least the 8 bytes of a TIFF header after it; anything else counts
// as upright, orientation 1.
int exifOrientation(const unsigned char* data, std::size_t length) {
  static const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (data == nullptr || length < 6 + 8 || std::memcmp(data, kExif, 6) != 0) return 1;
  return tiffBlockOrientation(data + 6, length - 6);
}

// Takes the payload with or without the prefix; without it the bytes are read as a TIFF block from
// the start.
int exifPayloadOrientation(const unsigned char* data, std::size_t length) {
  static const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (data != nullptr && length >= 6 && std::memcmp(data, kExif, 6) == 0) return exifOrientation(data, length);
  return tiffBlockOrientation(data, length);
}

int tiffBlockOrientation(const unsigned char* data, std::size_t length) {
  if (data == nullptr || length < 8) return 1;
  Tiff tiff{data, length, false};
  if (tiff.data[0] == 'I' && tiff.data[1] == 'I') tiff.little = true;
  else if (!(tiff.data[0] == 'M' && tiff.data[1] == 'M')) return 1;
  unsigned magic = 0;
  unsigned long ifd = 0;
  // The header is the byte order mark, the number 42 and the offset of the first directory. "II"
  // 2A 00 08 00 00 00 reads as little-endian, 42 and a directory at 8. Offsets count from the
  // start of this block, not of the file.
  if (!tiff.u16(2, magic) || magic != 42 || !tiff.u32(4, ifd)) return 1;
  unsigned entries = 0;
  if (!tiff.u16(ifd, entries)) return 1;
  // Only the first directory (the main picture) is looked at; each entry is 12 bytes.
  for (unsigned i = 0; i < entries; ++i) {
    // With the directory at 8, its entry count takes bytes 8 and 9, and entry 1 starts at 8 + 2 +
    // 12 = 22.
    std::size_t at = static_cast<std::size_t>(ifd) + 2 + static_cast<std::size_t>(i) * 12;
    unsigned tag = 0, type = 0, value = 0;
    unsigned long count = 0;
    if (!tiff.u16(at, tag) || !tiff.u16(at + 2, type) || !tiff.u32(at + 4, count)) return 1;
    if (tag != ORIENTATION_TAG) continue;
    // A value this short lies in the entry itself, in the first two bytes of its last four,
    // whichever the byte order. So it is read at 8 as 16 bits and not as a 32-bit offset.
    if (type != TYPE_SHORT || count < 1 || !tiff.u16(at + 8, value)) return 1;
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

void applyOrientation(Image& image, int orientation) {
  if (orientation < 2 || orientation > 8) return;
  const int w = image.width, h = image.height;
  const bool swap = swapsSides(orientation);
  const int ow = swap ? h : w, oh = swap ? w : h;
  // Each upright pixel fetches its stored one, so every place is filled exactly once. A second
  // buffer is needed because the moves overlap. For orientation 6 and a stored 4 by 2 picture, the
  // result is 2 by 4, and its pixel (0, 0) comes from (0, 1), the stored lower left corner.
  std::vector<std::uint32_t> turned(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh));
  for (int y = 0; y < oh; ++y) {
    for (int x = 0; x < ow; ++x) {
      int sx = x, sy = y;  // where the upright pixel (x, y) lies in the stored picture
      switch (orientation) {
        case 2: sx = w - 1 - x; sy = y; break;          // mirrored left to right
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;  // turned half round
        case 4: sx = x; sy = h - 1 - y; break;          // mirrored top to bottom
        case 5: sx = y; sy = x; break;                  // mirrored along the main diagonal
        case 6: sx = y; sy = h - 1 - x; break;          // needs a quarter turn clockwise
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;  // mirrored along the other diagonal
        case 8: sx = w - 1 - y; sy = x; break;          // needs a quarter turn anticlockwise
      }
      turned[static_cast<std::size_t>(y) * static_cast<std::size_t>(ow) + static_cast<std::size_t>(x)] =
          image.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)];
    }
  }
  // Stored rows were read w pixels apart, without regard to stride, so the picture must come in
  // without padding between rows. The new stride is in bytes, four to a pixel.
  image.pixels = std::move(turned);
  image.width = ow;
  image.height = oh;
  image.stride = ow * 4;
}

}  // namespace imaging
