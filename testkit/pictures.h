#pragma once
// Small pictures made in the tests and the fuzzer's seeds: JPEG (with an EXIF orientation), PNG,
// BMP and GIF, most from a pattern of four coloured quarters that shows stretching, turning and
// mirroring.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace pictures {

struct Rgb {
  unsigned char r, g, b;
  bool operator==(const Rgb&) const = default;
};

constexpr Rgb RED{220, 30, 30}, GREEN{30, 200, 40}, BLUE{30, 40, 220}, YELLOW{230, 200, 20};

// width x height pixels: top left red, top right green, bottom left blue, bottom right yellow.
inline std::vector<Rgb> quarters(int width, int height) {
  std::vector<Rgb> p(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p[static_cast<std::size_t>(y) * width + x] =
          y < height / 2 ? (x < width / 2 ? RED : GREEN) : (x < width / 2 ? BLUE : YELLOW);
  return p;
}

// An upright width x height picture as a camera held on its side stores it: height x width,
// to be turned a quarter clockwise for viewing (EXIF orientation 6).
inline std::vector<Rgb> storedOnItsSide(const std::vector<Rgb>& upright, int width, int height) {
  std::vector<Rgb> stored(upright.size());
  // Stored is height wide and width high; upright (x, y) is stored (y, width - 1 - x).
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      stored[static_cast<std::size_t>(width - 1 - x) * height + y] =
          upright[static_cast<std::size_t>(y) * width + x];
  return stored;
}

// How a picture of orientation `orientation` (1 to 8, EXIF's and TIFF's tag) stores the upright
// width x height picture, from the tag's meaning: which side of the picture row 0 and column 0
// of the stored pixels lie on. Orientations 5 to 8 store it height wide and width high.
inline std::vector<Rgb> storedFor(const std::vector<Rgb>& upright, int width, int height, int orientation) {
  std::vector<Rgb> stored(upright.size());
  bool turned = orientation >= 5;
  int sw = turned ? height : width, sh = turned ? width : height;
  for (int sy = 0; sy < sh; ++sy)
    for (int sx = 0; sx < sw; ++sx) {
      int x = 0, y = 0;
      switch (orientation) {
        case 2: x = width - 1 - sx, y = sy; break;                // row 0 top, column 0 right
        case 3: x = width - 1 - sx, y = height - 1 - sy; break;   // bottom, right
        case 4: x = sx, y = height - 1 - sy; break;               // bottom, left
        case 5: x = sy, y = sx; break;                            // row 0 left, column 0 top
        case 6: x = width - 1 - sy, y = sx; break;                // right, top
        case 7: x = width - 1 - sy, y = height - 1 - sx; break;   // right, bottom
        case 8: x = sy, y = height - 1 - sx; break;               // left, bottom
        default: x = sx, y = sy; break;                           // top, left
      }
      stored[static_cast<std::size_t>(sy) * sw + sx] = upright[static_cast<std::size_t>(y) * width + x];
    }
  return stored;
}

// An APP1 segment's data with an EXIF orientation in a little- or big-endian TIFF block.
inline std::vector<unsigned char> exifWithOrientation(int orientation, bool bigEndian = false) {
  std::vector<unsigned char> d = {'E', 'x', 'i', 'f', 0, 0};
  auto u16 = [&](unsigned v) {
    if (bigEndian) d.insert(d.end(), {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
    else d.insert(d.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)});
  };
  auto u32 = [&](unsigned long v) {
    if (bigEndian) { u16(static_cast<unsigned>(v >> 16)); u16(static_cast<unsigned>(v & 0xFFFF)); }
    else { u16(static_cast<unsigned>(v & 0xFFFF)); u16(static_cast<unsigned>(v >> 16)); }
  };
  d.push_back(bigEndian ? 'M' : 'I');
  d.push_back(bigEndian ? 'M' : 'I');
  u16(42);
  u32(8);
  u16(2);  // two entries: a resolution unit first, then the orientation
  u16(0x0128), u16(3), u32(1), u16(2), u16(0);
  u16(0x0112), u16(3), u32(1), u16(static_cast<unsigned>(orientation)), u16(0);
  u32(0);
  return d;
}

struct JpegOptions {
  int orientation = 0;  // > 0: an EXIF block (APP1) with that orientation
  bool grey = false;    // one channel, the mean of red, green and blue
  int quality = 95;
  bool progressive = false;
  bool bigEndianExif = false;
};

inline std::vector<unsigned char> jpegOf(const std::vector<Rgb>& pixels, int width, int height,
                                         const JpegOptions& options) {
  const bool grey = options.grey;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, options.quality, TRUE);
  if (options.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  if (options.orientation > 0) {
    std::vector<unsigned char> exif = exifWithOrientation(options.orientation, options.bigEndianExif);
    jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) {
      const Rgb& p = pixels[static_cast<std::size_t>(info.next_scanline) * width + x];
      if (grey) row[static_cast<std::size_t>(x)] = static_cast<unsigned char>((p.r + p.g + p.b) / 3);
      else row[3 * x] = p.r, row[3 * x + 1] = p.g, row[3 * x + 2] = p.b;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<unsigned char> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

inline std::vector<unsigned char> jpegOf(const std::vector<Rgb>& pixels, int width, int height,
                                         int orientation = 0, bool grey = false) {
  return jpegOf(pixels, width, height, JpegOptions{.orientation = orientation, .grey = grey});
}

inline void pngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
inline void pngFlush(png_structp) {}

// alpha: the alpha of every pixel of the right half (the left half is opaque).
inline std::vector<unsigned char> pngOf(const std::vector<Rgb>& pixels, int width, int height,
                                        bool interlaced = false, int rightAlpha = 255) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<unsigned char> image(static_cast<std::size_t>(width) * height * 4);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[static_cast<std::size_t>(y)] = &image[static_cast<std::size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x) {
      const Rgb& p = pixels[static_cast<std::size_t>(y) * width + x];
      unsigned char* q = rows[static_cast<std::size_t>(y)] + 4 * x;
      q[0] = p.r, q[1] = p.g, q[2] = p.b;
      q[3] = static_cast<unsigned char>(x < width / 2 ? 255 : rightAlpha);
    }
  }
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

inline void le16(std::vector<unsigned char>& d, unsigned v) {
  d.push_back(static_cast<unsigned char>(v));
  d.push_back(static_cast<unsigned char>(v >> 8));
}
inline void le32(std::vector<unsigned char>& d, std::uint32_t v) {
  le16(d, v & 0xFFFF);
  le16(d, v >> 16);
}

// bits 24 (BGR) or 8 (a palette of the four colours); bottom-up unless topDown.
inline std::vector<unsigned char> bmpOf(const std::vector<Rgb>& pixels, int width, int height,
                                        int bits = 24, bool topDown = false) {
  const Rgb palette[4] = {RED, GREEN, BLUE, YELLOW};
  std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * bits + 31) / 32 * 4;
  std::uint32_t paletteBytes = bits == 8 ? 4 * 4 : 0;
  std::uint32_t offset = 14 + 40 + paletteBytes;
  std::vector<unsigned char> d = {'B', 'M'};
  le32(d, offset + rowBytes * height);
  le32(d, 0);
  le32(d, offset);
  le32(d, 40);
  le32(d, static_cast<std::uint32_t>(width));
  le32(d, static_cast<std::uint32_t>(topDown ? -height : height));
  le16(d, 1);
  le16(d, static_cast<unsigned>(bits));
  le32(d, 0);
  le32(d, rowBytes * height);
  le32(d, 2835), le32(d, 2835);
  le32(d, bits == 8 ? 4 : 0), le32(d, 0);
  for (std::uint32_t i = 0; i < paletteBytes / 4; ++i)
    d.insert(d.end(), {palette[i].b, palette[i].g, palette[i].r, 0});
  for (int row = 0; row < height; ++row) {
    int y = topDown ? row : height - 1 - row;
    std::size_t start = d.size();
    for (int x = 0; x < width; ++x) {
      const Rgb& p = pixels[static_cast<std::size_t>(y) * width + x];
      if (bits == 24) d.insert(d.end(), {p.b, p.g, p.r});
      else {
        unsigned char index = 0;
        for (unsigned char i = 0; i < 4; ++i)
          if (palette[i] == p) index = i;
        d.push_back(index);
      }
    }
    d.resize(start + rowBytes, 0);
  }
  return d;
}

inline int gifWrite(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// The four colours as a palette; transparent: the palette index drawn transparent, or -1.
inline std::vector<unsigned char> gifOf(const std::vector<Rgb>& pixels, int width, int height,
                                        int transparent = -1, bool interlaced = false) {
  const Rgb palette[4] = {RED, GREEN, BLUE, YELLOW};
  std::vector<unsigned char> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, gifWrite, &error);
  GifColorType colours[4];
  for (int i = 0; i < 4; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 2, 0, map);
  if (transparent >= 0) {
    GraphicsControlBlock control{};
    control.TransparentColor = transparent;
    GifByteType block[4];
    EGifGCBToExtension(&control, block);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
  }
  EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  auto putRow = [&](int y) {
    for (int x = 0; x < width; ++x) {
      const Rgb& p = pixels[static_cast<std::size_t>(y) * width + x];
      GifPixelType index = 0;
      for (unsigned char i = 0; i < 4; ++i)
        if (palette[i] == p) index = i;
      line[static_cast<std::size_t>(x)] = index;
    }
    EGifPutLine(gif, line.data(), width);
  };
  if (!interlaced) {
    for (int y = 0; y < height; ++y) putRow(y);
  } else {
    const int start[4] = {0, 4, 2, 1}, jump[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < height; y += jump[pass]) putRow(y);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

}  // namespace pictures
