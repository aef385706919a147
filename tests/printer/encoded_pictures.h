#pragma once
// Pictures in the formats people carry today, made at test time by the encoders Debian ships
// (heif-enc for HEIC and AVIF, cwebp for WebP) and by libtiff's and libheif's own writing
// API, from the four-quarter pattern of pictures.h, in any orientation.

#include <libheif/heif.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/printer/pdf_test_util.h"
#include "testkit/encoder_line.h"
#include "testkit/heif_brands.h"
#include "testkit/pictures.h"

namespace encoded {

using pictures::Rgb;

inline std::vector<unsigned char> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A JPEG of the upright picture stored for `orientation`, with that EXIF orientation.
inline std::vector<unsigned char> orientedJpeg(int width, int height, int orientation) {
  bool turned = orientation >= 5;
  auto stored = pictures::storedFor(pictures::quarters(width, height), width, height, orientation);
  return pictures::jpegOf(stored, turned ? height : width, turned ? width : height, orientation);
}

// Runs an encoder on `input` (a file named inName) and reads back what it wrote ("" when it
// failed).
inline std::vector<unsigned char> encodeFile(const std::string& command, const std::string& inName,
                                             const std::vector<unsigned char>& input, const std::string& outName) {
  pdftest::TempDir dir;
  std::string in = dir.file(inName), out = dir.file(outName);
  pdftest::writeFile(in, std::string(input.begin(), input.end()));
  std::string line = testkit::encoderLine(command, in, out);
  if (std::system((line + " >/dev/null 2>&1").c_str()) != 0) return {};
  return bytesOf(pdftest::readFile(out));
}

// Runs an encoder on a JPEG of the picture.
inline std::vector<unsigned char> encodeWith(const std::string& command, const std::string& outName,
                                             int width, int height, int orientation) {
  return encodeFile(command, "in.jpg", orientedJpeg(width, height, orientation), outName);
}

// heif-enc keeps the JPEG's EXIF block, orientation and all; `thumbnail` > 0 adds an embedded
// thumbnail of at most that size.
inline std::vector<unsigned char> heic(int width, int height, int orientation = 1, int thumbnail = 0) {
  std::string thumb = thumbnail > 0 ? " -t " + std::to_string(thumbnail) : "";
  return encodeWith("heif-enc -q 90" + thumb + " IN -o OUT", "out.heic", width, height, orientation);
}
inline std::vector<unsigned char> avif(int width, int height, int orientation = 1) {
  return encodeWith("heif-enc -q 90 IN -o OUT", "out.avif", width, height, orientation);
}
// The upright picture with its right half at `rightAlpha`, the left half opaque: heif-enc
// stores the alpha as a picture of its own.
inline std::vector<unsigned char> avifWithAlpha(int width, int height, int rightAlpha) {
  return encodeFile("heif-enc -q 90 IN -o OUT", "in.png",
                    pictures::pngOf(pictures::quarters(width, height), width, height, false, rightAlpha), "out.avif");
}
inline std::vector<unsigned char> webp(int width, int height, int orientation = 1, bool lossless = false) {
  return encodeWith(std::string("cwebp -quiet -metadata exif") + (lossless ? " -lossless" : " -q 95") + " IN -o OUT",
                    "out.webp", width, height, orientation);
}

// --- libheif's writing API: pictures whose file says how to turn them (irot, imir) --------

inline heif_image* heifPixels(const std::vector<Rgb>& pixels, int width, int height) {
  heif_image* image = nullptr;
  heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
  heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb& p = pixels[static_cast<std::size_t>(y) * width + x];
      std::uint8_t* d = plane + static_cast<std::size_t>(y) * stride + 3 * x;
      d[0] = p.r, d[1] = p.g, d[2] = p.b;
    }
  return image;
}

struct HeifWriter {
  static heif_error write(heif_context*, const void* data, size_t size, void* user) {
    auto* out = static_cast<std::vector<unsigned char>*>(user);
    const auto* b = static_cast<const unsigned char*>(data);
    out->insert(out->end(), b, b + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
  }
};

// A HEIC whose pixels are stored for `orientation` and whose file says so with its rotation
// and mirroring; `exifOrientation` > 0 adds an EXIF block with that orientation too (as phones
// write both). `thumbnailSide` > 0: an embedded thumbnail of at most that size, all grey, to
// tell which of the two was decoded.
inline std::vector<unsigned char> heicTurnedByFile(int width, int height, int orientation,
                                                   int exifOrientation = 0, int thumbnailSide = 0) {
  bool turned = orientation >= 5;
  int sw = turned ? height : width, sh = turned ? width : height;
  auto stored = pictures::storedFor(pictures::quarters(width, height), width, height, orientation);
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
  heif_encoder_set_lossy_quality(encoder, 90);
  heif_encoding_options* options = heif_encoding_options_alloc();
  options->image_orientation = static_cast<heif_orientation>(orientation);
  heif_image* image = heifPixels(stored, sw, sh);
  heif_image_handle* handle = nullptr;
  heif_context_encode_image(context, image, encoder, options, &handle);
  if (exifOrientation > 0) {
    auto exif = pictures::exifWithOrientation(exifOrientation);  // "Exif\0\0" and the TIFF block
    heif_context_add_exif_metadata(context, handle, exif.data(), static_cast<int>(exif.size()));
  }
  if (thumbnailSide > 0) {
    // libheif scales it down to the thumbnail's size.
    std::vector<Rgb> grey(stored.size(), Rgb{128, 128, 128});
    heif_image* small = heifPixels(grey, sw, sh);
    heif_image_handle* thumb = nullptr;
    heif_context_encode_thumbnail(context, small, handle, encoder, options, thumbnailSide, &thumb);
    heif_image_handle_release(thumb);
    heif_image_release(small);
  }
  std::vector<unsigned char> out;
  heif_writer writer{1, HeifWriter::write};
  heif_context_write(context, &writer, &out);
  heif_image_handle_release(handle);
  heif_image_release(image);
  heif_encoding_options_free(options);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return out;
}

// --- libtiff's writing API ---------------------------------------------------------------

enum class TiffLayout {
  Rgb8, Rgb16, Rgba8, Grey8, Grey16, Palette8, Cmyk8, Cmyk16, TiledRgb8, TiledCmyk16,
  OneStripRgb8,   // LZW with the predictor, the whole picture in one strip
  WhiteIsZero8,   // grey stored inverted
  Palette4,       // two pixels a byte
  JpegYcbcr,      // JPEG's YCbCr, subsampled, in one strip
  PlanarRgb8,     // red, green and blue each in planes of their own
  PlanarOneStripRgb16,  // 16-bit planes, LZW, each plane in one strip
};

inline const char* tiffLayoutName(TiffLayout layout) {
  switch (layout) {
    case TiffLayout::Rgb8: return "RGB 8-bit";
    case TiffLayout::Rgb16: return "RGB 16-bit";
    case TiffLayout::Rgba8: return "RGBA 8-bit";
    case TiffLayout::Grey8: return "grey 8-bit";
    case TiffLayout::Grey16: return "grey 16-bit";
    case TiffLayout::Palette8: return "palette";
    case TiffLayout::Cmyk8: return "CMYK";
    case TiffLayout::Cmyk16: return "CMYK 16-bit";
    case TiffLayout::TiledRgb8: return "RGB tiled";
    case TiffLayout::TiledCmyk16: return "CMYK 16-bit tiled";
    case TiffLayout::OneStripRgb8: return "RGB in one LZW strip";
    case TiffLayout::WhiteIsZero8: return "grey, white is zero";
    case TiffLayout::Palette4: return "palette 4-bit";
    case TiffLayout::JpegYcbcr: return "JPEG YCbCr";
    case TiffLayout::PlanarRgb8: return "RGB in planes";
    case TiffLayout::PlanarOneStripRgb16: return "RGB 16-bit in planes of one LZW strip";
  }
  return "?";
}

// The upright picture stored for `orientation` with that orientation tag, one page (a second
// page of another picture follows when `twoPages`).
inline std::vector<unsigned char> tiff(int width, int height, TiffLayout layout, int orientation = 1,
                                       bool twoPages = false) {
  pdftest::TempDir dir;
  std::string path = dir.file("out.tif");
  TIFF* t = TIFFOpen(path.c_str(), "w");
  const Rgb palette[4] = {pictures::RED, pictures::GREEN, pictures::BLUE, pictures::YELLOW};
  for (int page = 0; page < (twoPages ? 2 : 1); ++page) {
    bool turned = orientation >= 5;
    int sw = turned ? height : width, sh = turned ? width : height;
    auto upright = pictures::quarters(width, height);
    if (page == 1) upright.assign(upright.size(), Rgb{0, 0, 0});
    auto stored = pictures::storedFor(upright, width, height, orientation);
    bool inverted = layout == TiffLayout::WhiteIsZero8;
    bool grey = layout == TiffLayout::Grey8 || layout == TiffLayout::Grey16 || inverted;
    bool indexed = layout == TiffLayout::Palette8 || layout == TiffLayout::Palette4;
    bool oneStrip = layout == TiffLayout::OneStripRgb8 || layout == TiffLayout::JpegYcbcr ||
                    layout == TiffLayout::PlanarOneStripRgb16;
    int bits = layout == TiffLayout::Palette4 ? 4 : 8;
    bool cmyk = layout == TiffLayout::Cmyk8 || layout == TiffLayout::Cmyk16 || layout == TiffLayout::TiledCmyk16;
    bool tiled = layout == TiffLayout::TiledRgb8 || layout == TiffLayout::TiledCmyk16;
    bool sixteen = layout == TiffLayout::Rgb16 || layout == TiffLayout::Grey16 || layout == TiffLayout::Cmyk16 ||
                   layout == TiffLayout::TiledCmyk16 || layout == TiffLayout::PlanarOneStripRgb16;
    if (sixteen) bits = 16;
    int samples = grey || indexed ? 1 : layout == TiffLayout::Rgba8 || cmyk ? 4 : 3;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, sw);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, sh);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    bool planes = layout == TiffLayout::PlanarRgb8 || layout == TiffLayout::PlanarOneStripRgb16;
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
    bool lzw = layout == TiffLayout::Rgb8 || layout == TiffLayout::OneStripRgb8 ||
               layout == TiffLayout::PlanarOneStripRgb16;
    TIFFSetField(t, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    if (layout == TiffLayout::OneStripRgb8) TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (layout == TiffLayout::JpegYcbcr) {
      TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
      TIFFSetField(t, TIFFTAG_JPEGQUALITY, 90);
      TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);  // RGB rows in, YCbCr stored
    } else if (grey) TIFFSetField(t, TIFFTAG_PHOTOMETRIC, inverted ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
    else if (indexed) TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    else if (cmyk) {
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
      TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
    } else TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    if (layout == TiffLayout::Rgba8) {
      std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (indexed) {
      std::vector<std::uint16_t> r(256, 0), g(256, 0), b(256, 0);
      for (int i = 0; i < 4; ++i) r[i] = palette[i].r * 257, g[i] = palette[i].g * 257, b[i] = palette[i].b * 257;
      TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    auto sample = [&](const Rgb& p, std::vector<std::uint16_t>& out) {
      out.clear();
      if (grey) out.push_back(static_cast<std::uint16_t>(inverted ? 255 - (p.r + p.g + p.b) / 3 : (p.r + p.g + p.b) / 3));
      else if (indexed) {
        for (std::uint16_t i = 0; i < 4; ++i)
          if (palette[i] == p) out.push_back(i);
        if (out.empty()) out.push_back(0);
      } else if (cmyk) {
        int k = 255 - std::max({p.r, p.g, p.b});
        auto ink = [&](int c) { return k == 255 ? 0 : (255 - c - k) * 255 / (255 - k); };
        out = {static_cast<std::uint16_t>(ink(p.r)), static_cast<std::uint16_t>(ink(p.g)),
               static_cast<std::uint16_t>(ink(p.b)), static_cast<std::uint16_t>(k)};
      } else {
        out = {p.r, p.g, p.b};
        if (layout == TiffLayout::Rgba8) out.push_back(255);
      }
    };
    std::size_t bytesPerSample = sixteen ? 2 : 1;
    std::vector<unsigned char> row((static_cast<std::size_t>(sw) * samples * bits + 7) / 8);
    std::vector<std::uint16_t> values;
    auto fillRow = [&](int y, unsigned char* d) {
      for (int x = 0; x < sw; ++x) {
        sample(stored[static_cast<std::size_t>(y) * sw + x], values);
        for (std::uint16_t v : values) {
          if (bits == 4) {
            // Two a byte, the first in the high half.
            if (x % 2 == 0) *d = static_cast<unsigned char>(v << 4);
            else *d++ |= static_cast<unsigned char>(v);
          } else if (sixteen) {
            std::uint16_t wide = static_cast<std::uint16_t>(v * 257);
            std::memcpy(d, &wide, 2);
            d += 2;
          } else {
            *d++ = static_cast<unsigned char>(v);
          }
        }
      }
    };
    if (tiled) {
      const int tile = 16;
      const std::size_t pixelBytes = static_cast<std::size_t>(samples) * bytesPerSample;
      TIFFSetField(t, TIFFTAG_TILEWIDTH, tile);
      TIFFSetField(t, TIFFTAG_TILELENGTH, tile);
      std::vector<unsigned char> whole(static_cast<std::size_t>(sh) * row.size());
      for (int y = 0; y < sh; ++y) fillRow(y, &whole[static_cast<std::size_t>(y) * row.size()]);
      std::vector<unsigned char> buf(static_cast<std::size_t>(tile) * tile * pixelBytes, 0);
      for (int ty = 0; ty < sh; ty += tile)
        for (int tx = 0; tx < sw; tx += tile) {
          std::fill(buf.begin(), buf.end(), 0);
          for (int y = 0; y < tile && ty + y < sh; ++y)
            for (int x = 0; x < tile && tx + x < sw; ++x)
              std::memcpy(&buf[(static_cast<std::size_t>(y) * tile + x) * pixelBytes],
                          &whole[static_cast<std::size_t>(ty + y) * row.size() + static_cast<std::size_t>(tx + x) * pixelBytes],
                          pixelBytes);
          TIFFWriteTile(t, buf.data(), static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), 0, 0);
        }
    } else {
      TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, oneStrip ? sh : 7);
      for (int plane = 0; plane < (planes ? samples : 1); ++plane)
        for (int y = 0; y < sh; ++y) {
          fillRow(y, row.data());
          if (planes)  // this plane's samples, one a pixel
            for (int x = 0; x < sw; ++x)
              std::memmove(&row[static_cast<std::size_t>(x) * bytesPerSample],
                           &row[static_cast<std::size_t>(x * samples + plane) * bytesPerSample], bytesPerSample);
          TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), static_cast<std::uint16_t>(plane));
        }
    }
    TIFFWriteDirectory(t);
  }
  TIFFClose(t);
  return bytesOf(pdftest::readFile(path));
}

}  // namespace encoded
