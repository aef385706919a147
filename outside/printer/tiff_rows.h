#pragma once
// The TIFF layouts converted here row by row, as they are decoded: grey (1 to 16 bits), RGB
// (8 and 16 bits), palette (1 to 8 bits) and CMYK (8 and 16 bits), with or without alpha,
// the samples of a pixel together or (in strips, 8 and 16 bits) in planes of their own. Other layouts are left to libtiff's RGBA reading. Internal to
// outside/printer.

#include <cstddef>
#include <cstdint>

#include <tiffio.h>

namespace imaging {

struct TiffRowLayout {
  enum class Colour { Grey, GreyInverted, Rgb, Palette, Cmyk };
  Colour colour = Colour::Rgb;
  int bits = 8;          // a sample: 1, 2, 4, 8 or 16 (RGB and CMYK: 8 or 16)
  int samples = 3;       // a pixel, the extra samples included
  int alpha = -1;        // the sample that holds alpha; -1 when none
  bool associated = false;  // the colours are already multiplied by the alpha
  bool planes = false;      // each sample in a plane of its own (strips only)
  std::uint8_t palette[256][3] = {};  // red, green, blue of each index (palette only)

  // The bytes of one decoded row of `width` pixels, every sample of a pixel together: rows
  // start on a byte.
  std::uint64_t rowBytes(std::uint64_t width) const;
  // `count` pixels of a decoded row into premultiplied ARGB.
  void convert(const unsigned char* row, int count, std::uint32_t* out) const;
};

// Fills `layout` for the current directory when it is one converted here; false when it is
// not (libtiff's RGBA reading takes it then).
bool tiffRowLayout(TIFF* tiff, TiffRowLayout& layout);

}  // namespace imaging
