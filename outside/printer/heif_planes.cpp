// YCbCr (the matrix and range of the picture's colour description, BT.601 full range when it
// has none) or grey planes into premultiplied ARGB, a row at a time, each chroma sample taken
// for the pixels it covers.

#include "outside/printer/heif_planes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace imaging {

namespace {

struct Plane {
  const std::uint8_t* data = nullptr;
  int stride = 0, bits = 8;
  unsigned sample(int x, int y) const {  // of 8 bits
    return data[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x)];
  }
};

bool planeOf(const heif_image* picture, heif_channel channel, Plane& plane) {
  if (heif_image_has_channel(picture, channel) == 0) return false;
  plane.data = heif_image_get_plane_readonly(picture, channel, &plane.stride);
  plane.bits = heif_image_get_bits_per_pixel_range(picture, channel);
  return plane.data != nullptr && plane.bits >= 1 && plane.bits <= 16;
}

// The luma weights of red and blue of a matrix (H.273's MatrixCoefficients); 0 for the
// identity (the planes hold G, B, R).
void weights(unsigned matrix, double& kr, double& kb) {
  switch (matrix) {
    case 0: kr = kb = 0; return;
    case 1: kr = 0.2126, kb = 0.0722; return;  // BT.709
    case 4: kr = 0.30, kb = 0.11; return;      // FCC
    case 7: kr = 0.212, kb = 0.087; return;    // SMPTE 240M
    case 9:
    case 10: kr = 0.2627, kb = 0.0593; return;  // BT.2020
    default: kr = 0.299, kb = 0.114; return;    // BT.601 (5, 6) and the rest
  }
}

// libheif keeps the file's code points in fields of enum types, also those the enums do not
// name: read as numbers, never as the enums.
template <class Enum>
unsigned codePoint(const Enum& field) {
  std::underlying_type_t<Enum> value;
  std::memcpy(&value, &field, sizeof value);
  return static_cast<unsigned>(value);
}

}  // namespace

bool planeRows(const heif_image* picture, bool premultiplied, RowScaler& scaler) {
  const heif_colorspace space = heif_image_get_colorspace(picture);
  const heif_chroma chroma = heif_image_get_chroma_format(picture);
  const bool grey = space == heif_colorspace_monochrome && chroma == heif_chroma_monochrome;
  const bool colour = space == heif_colorspace_YCbCr &&
                      (chroma == heif_chroma_420 || chroma == heif_chroma_422 || chroma == heif_chroma_444);
  if (!grey && !colour) return false;
  Plane y, cb, cr, alpha;
  if (!planeOf(picture, heif_channel_Y, y) || (colour && (!planeOf(picture, heif_channel_Cb, cb) ||
                                                          !planeOf(picture, heif_channel_Cr, cr))))
    return false;
  const bool hasAlpha = planeOf(picture, heif_channel_Alpha, alpha);
  const int width = heif_image_get_width(picture, heif_channel_Y), height = heif_image_get_height(picture, heif_channel_Y);
  if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
  const int shiftX = chroma == heif_chroma_444 ? 0 : 1, shiftY = chroma == heif_chroma_420 ? 1 : 0;
  if (colour && (heif_image_get_width(picture, heif_channel_Cb) < (width + shiftX) >> shiftX ||
                 heif_image_get_height(picture, heif_channel_Cb) < (height + shiftY) >> shiftY ||
                 heif_image_get_width(picture, heif_channel_Cr) < (width + shiftX) >> shiftX ||
                 heif_image_get_height(picture, heif_channel_Cr) < (height + shiftY) >> shiftY || cb.bits != y.bits ||
                 cr.bits != y.bits))
    return false;
  // Deeper pictures are left to libheif, whose conversion of them holds less (see image_heif.cpp).
  if (y.bits != 8 || (hasAlpha && alpha.bits != 8)) return false;
  if (hasAlpha && (heif_image_get_width(picture, heif_channel_Alpha) < width ||
                   heif_image_get_height(picture, heif_channel_Alpha) < height))
    return false;

  unsigned matrix = 6;
  bool full = true;
  heif_color_profile_nclx* nclx = nullptr;
  if (heif_image_get_nclx_color_profile(picture, &nclx).code == heif_error_Ok && nclx != nullptr) {
    matrix = codePoint(nclx->matrix_coefficients);
    full = nclx->full_range_flag != 0;
  }
  heif_nclx_color_profile_free(nclx);
  double kr = 0, kb = 0;
  weights(matrix, kr, kb);
  const bool identity = kr == 0 && kb == 0;
  const double kg = 1 - kr - kb;
  const int bits = y.bits;
  const double most = std::ldexp(1.0, bits) - 1, half = std::ldexp(1.0, bits - 1);
  const double scale = 255.0 / most, steps = std::ldexp(1.0, bits - 8);
  // Limited range: luma from 16 to 235, chroma from 16 to 240, at 8 bits.
  const double lumaFrom = full ? 0 : 16 * steps, lumaScale = full ? scale : 255.0 / (219 * steps);
  const double chromaScale = full ? scale : 255.0 / (224 * steps);

  // Each sample's share of red, green and blue, in 1/65536 of a level, for every value a
  // sample of `bits` can take.
  const std::size_t values = std::size_t{1} << bits;
  constexpr double ONE = 65536.0;
  std::vector<std::int32_t> luma(values), redV(values), greenU(values), greenV(values), blueU(values), alphaOf;
  for (std::size_t v = 0; v < values; ++v) {
    const double c = (static_cast<double>(v) - half) * chromaScale;
    luma[v] = static_cast<std::int32_t>(std::lround((identity ? v * scale : (v - lumaFrom) * lumaScale) * ONE));
    redV[v] = static_cast<std::int32_t>(std::lround(identity ? v * scale * ONE : 2 * (1 - kr) * c * ONE));
    blueU[v] = static_cast<std::int32_t>(std::lround(identity ? v * scale * ONE : 2 * (1 - kb) * c * ONE));
    greenU[v] = static_cast<std::int32_t>(std::lround(identity ? 0 : -(2 * kb * (1 - kb) / kg) * c * ONE));
    greenV[v] = static_cast<std::int32_t>(std::lround(identity ? 0 : -(2 * kr * (1 - kr) / kg) * c * ONE));
  }
  if (hasAlpha) {
    const std::size_t alphaValues = std::size_t{1} << alpha.bits;
    const double alphaScale = 255.0 / static_cast<double>(alphaValues - 1);
    alphaOf.resize(alphaValues);
    for (std::size_t v = 0; v < alphaValues; ++v) alphaOf[v] = static_cast<std::int32_t>(std::lround(v * alphaScale));
  }
  auto level = [](std::int64_t v) -> unsigned {
    v = (v + 32768) >> 16;
    return static_cast<unsigned>(v < 0 ? 0 : v > 255 ? 255 : v);
  };
  const unsigned mask = static_cast<unsigned>(values - 1);

  std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
  // Samples of one byte (T), read straight from their rows.
  auto rows = [&](auto sampleType) {
    using T = decltype(sampleType);
    auto rowOf = [](const Plane& p, int yy) {
      return reinterpret_cast<const T*>(p.data + static_cast<std::size_t>(yy) * static_cast<std::size_t>(p.stride));
    };
    for (int j = 0; j < height; ++j) {
      const T* ys = rowOf(y, j);
      const T* us = colour ? rowOf(cb, j >> shiftY) : nullptr;
      const T* vs = colour ? rowOf(cr, j >> shiftY) : nullptr;
      if (colour && !identity && !hasAlpha) {  // most photographs: the short way
        auto clamp = [](std::int32_t v) -> std::uint32_t {
          v = (v + 32768) >> 16;
          return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        };
        for (int i = 0; i < width; ++i) {
          const std::int32_t l = luma[ys[i] & mask];
          const unsigned u = us[i >> shiftX] & mask, v = vs[i >> shiftX] & mask;
          row[static_cast<std::size_t>(i)] = 0xFF000000u | (clamp(l + redV[v]) << 16) |
                                             (clamp(l + greenU[u] + greenV[v]) << 8) | clamp(l + blueU[u]);
        }
        scaler.addRow(row.data());
        continue;
      }
      for (int i = 0; i < width; ++i) {
        unsigned r = 0, g = 0, b = 0;
        const std::int64_t l = luma[ys[i] & mask];
        if (grey) {
          r = g = b = level(l);
        } else {
          const unsigned u = us[i >> shiftX] & mask, v = vs[i >> shiftX] & mask;
          if (identity) {
            g = level(l);
            b = level(blueU[u]);
            r = level(redV[v]);
          } else {
            r = level(l + redV[v]);
            g = level(l + greenU[u] + greenV[v]);
            b = level(l + blueU[u]);
          }
        }
        const unsigned a = hasAlpha ? static_cast<unsigned>(alphaOf[alpha.sample(i, j) & (alphaOf.size() - 1)]) : 255;
        if (premultiplied) {
          row[static_cast<std::size_t>(i)] = (std::uint32_t{a} << 24) | (std::uint32_t{std::min(r, a)} << 16) |
                                             (std::uint32_t{std::min(g, a)} << 8) | std::min(b, a);
        } else {
          row[static_cast<std::size_t>(i)] = argb(r, g, b, a);
        }
      }
      scaler.addRow(row.data());
    }
  };
  rows(std::uint8_t{});
  return true;
}

}  // namespace imaging
