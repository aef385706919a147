// Windows bitmap (BMP) pictures: 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed or with bit
// fields, top-down or bottom-up. Every offset and size in the file is checked against its
// length before it is used.

#include <bit>
#include <new>

#include "outside/printer/image_decoders.h"

using vellumoire::Image;

namespace imaging {

namespace {

// Turns a BMP held in memory into premultiplied ARGB, scaled down as it is read. decodeBmp takes
// the headers first, then the colour masks or palette, then the pixel rows, and every stage relies
// on the bounds established by the ones before it. Pixels of 16 and 32 bits go through one Field
// per channel, while those of 8 bits or fewer index the palette. Each finished row goes to a
// RowScaler, which fills the output picture. A refusal returns false with the reason in `why`,
// before the output picture is touched.
constexpr unsigned BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

std::uint32_t le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
// Each byte is widened to 32 unsigned bits before its shift, because a top byte of 0x80 or more
// shifted by 24 as an int would run into the sign bit. The caller checks the bounds.
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One colour channel of a bit-field pixel, as 8 bits.
struct Field {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  // A zero mask returns early: countr_zero would give 32 for it, and shifting a 32-bit value by 32
  // is undefined. For the mask 0x7C00 the shift is 10 and max is 31.
  explicit Field(std::uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  // Stretches the channel's own range to 0 to 255, rounding down: 16 of 31 gives 4080 / 31 = 131.
  // The product needs 64 bits because a wide mask times 255 overflows 32. `none` is the answer for
  // a channel the picture does not have.
  unsigned of(std::uint32_t pixel, unsigned none) const {
    if (mask == 0 || max == 0) return none;
    std::uint64_t v = (pixel & mask) >> shift;
    return static_cast<unsigned>(v * 255 / max);
  }
};

}  // namespace

bool decodeBmp(const DecodeRequest& request, Image& out, std::string& why) {
  const unsigned char* data = request.data;
  const std::size_t length = request.length;
  // The 14-byte file header and the smallest info header, 12 bytes, must both be there, which
  // covers the fixed reads up to the info header's size field.
  if (data == nullptr || length < 14 + 12 || data[0] != 'B' || data[1] != 'M') {
    why = "not a BMP picture";
    return false;
  }
  const std::uint64_t pixelOffset = le32(data + 10);
  const std::uint32_t infoSize = le32(data + 14);
  if (infoSize < 12 || 14 + static_cast<std::uint64_t>(infoSize) > length) {
    why = "the BMP picture's header is damaged or cut short";
    return false;
  }
  const unsigned char* h = data + 14;
  long long width = 0, height = 0;
  unsigned bits = 0, compression = BI_RGB, paletteEntry = 4;
  std::uint64_t colours = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};
  std::uint64_t paletteAt = 14 + static_cast<std::uint64_t>(infoSize);
  // Sides are unsigned 16-bit numbers here, so such a picture is never top-down. `colours` stays
  // 0, which asks for a full palette, and its entries have three bytes instead of four.
  if (infoSize == 12) {  // the OS/2 core header
    width = le16(h + 4);
    height = le16(h + 6);
    bits = le16(h + 10);
    paletteEntry = 3;
  } else if (infoSize >= 40) {
    // Sides are signed here, and a negative height marks rows stored from the top. Keeping them in
    // long long lets the lowest 32-bit value be negated later without overflow.
    width = static_cast<std::int32_t>(le32(h + 4));
    height = static_cast<std::int32_t>(le32(h + 8));
    bits = le16(h + 14);
    compression = le32(h + 16);
    colours = le32(h + 32);
    if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
      // The masks are part of a larger header, or follow a 40-byte one.
      unsigned count = compression == BI_ALPHABITFIELDS ? 4 : 3;
      if (infoSize >= 56) count = 4;
      // With a 40-byte header both choices give offset 54. When only three masks are read,
      // masks[3] stays 0 and the picture comes out opaque.
      std::uint64_t masksAt = infoSize >= 52 ? 14 + 40 : paletteAt;
      if (masksAt + 4ull * count > length) {
        why = "the BMP picture's header is damaged or cut short";
        return false;
      }
      for (unsigned i = 0; i < count; ++i) masks[i] = le32(data + masksAt + 4 * i);
      if (infoSize < 52) paletteAt += 4ull * count;
    }
  } else {
    why = "the BMP picture's header is of an unknown kind";
    return false;
  }
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    why = "run-length compressed BMP pictures are not supported";
    return false;
  }
  if (compression != BI_RGB && compression != BI_BITFIELDS && compression != BI_ALPHABITFIELDS) {
    why = "the BMP picture's compression is not supported";
    return false;
  }
  bool topDown = height < 0;
  if (topDown) height = -height;
  Target target;
  // Runs after the height is made positive and before the row arithmetic and the casts to int,
  // which depend on sides of a bounded size. The orientation is 1, so nothing has to be turned
  // afterwards.
  if (!planTarget(request, width, height, 1, MAX_PIXELS, target, why)) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    why = "the BMP picture has an unsupported number of bits a pixel";
    return false;
  }
  if ((compression != BI_RGB) && bits != 16 && bits != 32) {
    why = "the BMP picture's bit fields do not fit its pixel size";
    return false;
  }

  // The palette.
  std::uint32_t palette[256];
  unsigned paletteCount = 0;
  if (bits <= 8) {
    std::uint64_t most = 1ull << bits;
    // A count of 0, or one larger than the pixel size can index, means the full palette: 16
    // entries at 4 bits.
    std::uint64_t n = colours == 0 || colours > most ? most : colours;
    // A palette cut short by the pixels or the file's end is used as far as it goes.
    std::uint64_t end = pixelOffset > paletteAt ? pixelOffset : length;
    if (end > length) end = length;
    // Whole entries only: with the palette at 54, pixels at 94 and 4-byte entries, 10 fit, even if
    // the header promised 16.
    std::uint64_t fits = end > paletteAt ? (end - paletteAt) / paletteEntry : 0;
    if (fits < n) n = fits;
    if (n == 0) {
      why = "the BMP picture has no palette";
      return false;
    }
    paletteCount = static_cast<unsigned>(n);
    // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored.
    for (unsigned i = 0; i < paletteCount; ++i) {
      const unsigned char* p = data + paletteAt + static_cast<std::uint64_t>(i) * paletteEntry;
      palette[i] = argb(p[2], p[1], p[0]);
    }
  }
  // Without bit fields the layout is fixed: five bits a channel at 16 bits, eight at 32. The zero
  // alpha mask makes the unused bits count for nothing.
  if (compression == BI_RGB && bits == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
  } else if (compression == BI_RGB && bits == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0;
  }
  const Field red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);

  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits need 15 bytes and take 16.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  // The offset is compared first so that the subtraction cannot wrap below zero. Past this point
  // every pixel read lies inside the data.
  if (pixelOffset > length || rowBytes * static_cast<std::uint64_t>(height) > length - pixelOffset) {
    why = "the BMP picture is cut short";
    return false;
  }
  const int iw = static_cast<int>(width), ih = static_cast<int>(height);
  try {
    std::vector<std::uint32_t> row(static_cast<std::size_t>(iw));
    RowScaler scaler;
    scaler.start(iw, ih, target.width, target.height, out);
    for (int y = 0; y < ih; ++y) {
      // The scaler wants the top row first, so a bottom-up picture is read from its last stored
      // row: of 10 rows, y = 0 reads row 9.
      std::uint64_t stored = topDown ? static_cast<std::uint64_t>(y) : static_cast<std::uint64_t>(ih - 1 - y);
      const unsigned char* s = data + pixelOffset + stored * rowBytes;
      for (int x = 0; x < iw; ++x) {
        std::uint32_t pixel = 0;
        // Packed pixels start at the high bits: at 1 bit, x = 10 is bit 5 of byte 1. An index past
        // a shortened palette takes its last entry; paletteCount is at least 1 here, so the
        // subtraction cannot wrap.
        switch (bits) {
          case 1: pixel = palette[std::min<unsigned>((s[x >> 3] >> (7 - (x & 7))) & 1, paletteCount - 1)]; break;
          case 4: pixel = palette[std::min<unsigned>((s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF, paletteCount - 1)]; break;
          case 8: pixel = palette[std::min<unsigned>(s[x], paletteCount - 1)]; break;
          case 24: pixel = argb(s[3 * x + 2], s[3 * x + 1], s[3 * x]); break;
          case 16:
          case 32: {
            std::uint32_t v = bits == 16 ? le16(s + 2 * x) : le32(s + 4 * x);
            pixel = argb(red.of(v, 0), green.of(v, 0), blue.of(v, 0), alpha.of(v, 255));
            break;
          }
        }
        row[static_cast<std::size_t>(x)] = pixel;
      }
      scaler.addRow(row.data());
    }
    scaler.end();
  } catch (const std::bad_alloc&) {
    out = Image();
    why = "out of memory";
    return false;
  }
  return true;
}

}  // namespace imaging
