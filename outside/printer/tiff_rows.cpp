// Decoded TIFF rows into premultiplied ARGB, converted as libtiff's RGBA reading converts them
// (16-bit samples rounded to 8 bits, CMYK through its black, alpha of the first extra sample).

#include "outside/printer/tiff_rows.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "outside/printer/image_decoders.h"

namespace imaging {

namespace {

constexpr int MAX_SAMPLES = 16;

template <typename T>
unsigned level(T v) {
  if constexpr (sizeof(T) == 1) return v;
  else return (static_cast<unsigned>(v) * 255u + 32767u) / 65535u;
}

std::uint32_t pixel(unsigned r, unsigned g, unsigned b, unsigned a, bool associated) {
  if (a == 255 || !associated) return argb(r, g, b, a);
  // Already multiplied: a colour above its alpha is damaged data, held to the alpha.
  return (static_cast<std::uint32_t>(a) << 24) | (std::min(r, a) << 16) | (std::min(g, a) << 8) | std::min(b, a);
}

// Samples of whole bytes (T: 8 or 16 bits), in the machine's order as libtiff leaves them.
template <typename T>
void convertWide(const TiffRowLayout& l, const unsigned char* row, int count, std::uint32_t* out) {
  const std::size_t step = static_cast<std::size_t>(l.samples) * sizeof(T);
  for (int x = 0; x < count; ++x, row += step) {
    auto at = [row](int i) {
      T v;
      std::memcpy(&v, row + static_cast<std::size_t>(i) * sizeof(T), sizeof v);
      return v;
    };
    unsigned a = l.alpha >= 0 ? level(at(l.alpha)) : 255;
    unsigned r = 0, g = 0, b = 0;
    switch (l.colour) {
      case TiffRowLayout::Colour::Grey: r = g = b = level(at(0)); break;
      case TiffRowLayout::Colour::GreyInverted: r = g = b = 255 - level(at(0)); break;
      case TiffRowLayout::Colour::Rgb:
        r = level(at(0));
        g = level(at(1));
        b = level(at(2));
        break;
      case TiffRowLayout::Colour::Palette: {
        const std::uint8_t* p = l.palette[static_cast<std::uint8_t>(at(0))];
        r = p[0];
        g = p[1];
        b = p[2];
        break;
      }
      case TiffRowLayout::Colour::Cmyk: {
        unsigned k = 255 - level(at(3));
        r = k * (255 - level(at(0))) / 255;
        g = k * (255 - level(at(1))) / 255;
        b = k * (255 - level(at(2))) / 255;
        break;
      }
    }
    out[x] = pixel(r, g, b, a, l.associated);
  }
}

// Grey and palette samples of 1, 2 or 4 bits, packed from the high bit of each byte; any
// further samples are left out.
void convertPacked(const TiffRowLayout& l, const unsigned char* row, int count, std::uint32_t* out) {
  const unsigned mask = (1u << l.bits) - 1;
  const std::size_t step = static_cast<std::size_t>(l.samples) * static_cast<std::size_t>(l.bits);
  std::size_t bit = 0;
  for (int x = 0; x < count; ++x, bit += step) {
    unsigned v = (row[bit >> 3] >> (8 - l.bits - static_cast<int>(bit & 7))) & mask;
    if (l.colour == TiffRowLayout::Colour::Palette) {
      const std::uint8_t* p = l.palette[v];
      out[x] = argb(p[0], p[1], p[2]);
    } else {
      unsigned grey = v * 255 / mask;
      if (l.colour == TiffRowLayout::Colour::GreyInverted) grey = 255 - grey;
      out[x] = argb(grey, grey, grey);
    }
  }
}

bool oneOf(int bits, std::initializer_list<int> allowed) {
  return std::find(allowed.begin(), allowed.end(), bits) != allowed.end();
}

// The colour map as 8-bit levels. Maps are 16-bit, but some writers store 8-bit values in
// them: a map without any value above 255 is taken as such.
bool readPalette(TIFF* tiff, TiffRowLayout& layout) {
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) != 1 || red == nullptr || green == nullptr ||
      blue == nullptr)
    return false;
  const int entries = 1 << layout.bits;
  bool wide = false;
  for (int i = 0; i < entries; ++i) wide = wide || red[i] > 255 || green[i] > 255 || blue[i] > 255;
  const int shift = wide ? 8 : 0;
  for (int i = 0; i < entries; ++i) {
    layout.palette[i][0] = static_cast<std::uint8_t>(red[i] >> shift);
    layout.palette[i][1] = static_cast<std::uint8_t>(green[i] >> shift);
    layout.palette[i][2] = static_cast<std::uint8_t>(blue[i] >> shift);
  }
  return true;
}

}  // namespace

std::uint64_t TiffRowLayout::rowBytes(std::uint64_t width) const {
  return (width * static_cast<std::uint64_t>(samples) * static_cast<std::uint64_t>(bits) + 7) / 8;
}

void TiffRowLayout::convert(const unsigned char* row, int count, std::uint32_t* out) const {
  if (bits == 8) convertWide<std::uint8_t>(*this, row, count, out);
  else if (bits == 16) convertWide<std::uint16_t>(*this, row, count, out);
  else convertPacked(*this, row, count, out);
}

bool tiffRowLayout(TIFF* tiff, TiffRowLayout& layout) {
  std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, format = 0, compression = 0, inkSet = 0;
  if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 1 ||
      TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits) != 1 ||
      TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples) != 1 ||
      TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar) != 1 ||
      TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format) != 1 ||
      TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression) != 1)
    return false;
  const bool planes = samples > 1 && planar == PLANARCONFIG_SEPARATE;
  if (format != SAMPLEFORMAT_UINT || samples == 0 || samples > MAX_SAMPLES ||
      (samples > 1 && planar != PLANARCONFIG_CONTIG && !planes) ||
      (planes && (TIFFIsTiled(tiff) != 0 || (bits != 8 && bits != 16))))
    return false;
  layout = TiffRowLayout();
  layout.planes = planes;
  layout.bits = bits;
  layout.samples = samples;
  int colours = 1;
  switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      if (!oneOf(bits, {1, 2, 4, 8, 16})) return false;
      layout.colour = photometric == PHOTOMETRIC_MINISBLACK ? TiffRowLayout::Colour::Grey
                                                            : TiffRowLayout::Colour::GreyInverted;
      break;
    case PHOTOMETRIC_RGB:
      if (!oneOf(bits, {8, 16})) return false;
      layout.colour = TiffRowLayout::Colour::Rgb;
      colours = 3;
      break;
    case PHOTOMETRIC_YCBCR:
      // JPEG's own decoder turns its YCbCr into RGB, upsampled.
      if (compression != COMPRESSION_JPEG || bits != 8 || samples != 3 || planes ||
          TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) != 1)
        return false;
      layout.colour = TiffRowLayout::Colour::Rgb;
      colours = 3;
      break;
    case PHOTOMETRIC_PALETTE:
      if (!oneOf(bits, {1, 2, 4, 8}) || !readPalette(tiff, layout)) return false;
      layout.colour = TiffRowLayout::Colour::Palette;
      break;
    case PHOTOMETRIC_SEPARATED:
      if (TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet) != 1 || inkSet != INKSET_CMYK ||
          !oneOf(bits, {8, 16}))
        return false;
      layout.colour = TiffRowLayout::Colour::Cmyk;
      colours = 4;
      break;
    default: return false;
  }
  if (samples < colours) return false;
  // Alpha, for grey and RGB of whole bytes: the first extra sample when it says it is alpha,
  // or says nothing in a picture of more than three samples; a fourth sample of RGB without
  // any word about it is taken as multiplied alpha too.
  std::uint16_t extras = 0;
  std::uint16_t* kinds = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extras, &kinds);
  bool greyOrRgb = layout.colour != TiffRowLayout::Colour::Palette && layout.colour != TiffRowLayout::Colour::Cmyk;
  if (greyOrRgb && bits >= 8 && samples > colours) {
    std::uint16_t kind = extras > 0 && kinds != nullptr ? kinds[0] : EXTRASAMPLE_UNSPECIFIED;
    bool rgbaUntold = extras == 0 && layout.colour == TiffRowLayout::Colour::Rgb && samples == 4;
    bool unspecified = extras > 0 && kind == EXTRASAMPLE_UNSPECIFIED && samples > 3;
    if (kind == EXTRASAMPLE_UNASSALPHA || kind == EXTRASAMPLE_ASSOCALPHA || rgbaUntold || unspecified) {
      layout.alpha = colours;
      layout.associated = kind != EXTRASAMPLE_UNASSALPHA;
    }
  }
  return true;
}

}  // namespace imaging
