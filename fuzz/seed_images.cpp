// Small picture seeds for the decoder target: PNG (colour types, 16-bit, interlaced), JPEG
// (colour, grey, progressive, with EXIF orientations), GIF (still, interlaced, two frames) and
// BMP (the bit depths, bit fields, top-down, RLE, the OS/2 header), then those of
// seed_modern_images.cpp. Each seed ends with the two bytes that choose the decoding box.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "testkit/pictures.h"

#include <gif_lib.h>
#include <png.h>

namespace seeds {

namespace {

// Builds small pictures in memory as byte strings and writes them out as named seeds. The PNG and
// GIF makers give their library a callback that appends to the string, the BMP makers lay out the
// header fields themselves through le, and jpeg uses the test kit. box then appends the width and
// height bytes. makeImageSeeds writes its own list first, then the modern and hostile pictures,
// whose makers take JPEG and PNG bytes produced here. An empty picture or a failed write ends the
// run with -1.
std::string box(std::string bytes, unsigned char w = 64, unsigned char h = 64) {
  bytes += char(w);
  bytes += char(h);
  return bytes;
}

// A gradient of w x h pixels with `channels` bytes each.
std::vector<unsigned char> pixels(int w, int h, int channels) {
  std::vector<unsigned char> p(std::size_t(w) * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c)
        p[(std::size_t(y) * w + x) * channels + c] = static_cast<unsigned char>(x * 40 + y * 25 + c * 70);
  return p;
}

// libpng calls this for each piece of output. The io pointer is the string passed to
// png_set_write_fn, so that string must live until the write struct is destroyed.
void pngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), n);
}
// The string needs no flushing, but the function must still be given: with a null one libpng falls
// back to its own flush, which treats the io pointer as a FILE.
void pngFlush(png_structp) {}

std::string png(int w, int h, int colourType, int depth, bool interlaced) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // An error inside libpng jumps back to this setjmp with a non-zero value, so any later failure
  // also ends in this branch and yields an empty string.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "";
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, w, h, depth, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    png_set_PLTE(png, info, palette, 4);
    // Two alpha entries cover palette indices 0 (transparent) and 1 (half); the indices beyond the
    // list, 2 and 3, stay opaque.
    png_byte alpha[2] = {0, 128};
    png_set_tRNS(png, info, alpha, 2, nullptr);
  }
  png_write_info(png, info);
  int channels = colourType == PNG_COLOR_TYPE_RGB ? 3
                 : colourType == PNG_COLOR_TYPE_RGBA ? 4
                 : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
  // Bits are rounded up to whole bytes: 17 grey pixels of 1 bit give (17 + 7) / 8 = 3 bytes. The
  // gradient is then made over these packed bytes, not over pixels, so one call serves all depths.
  std::size_t rowBytes = (std::size_t(w) * channels * depth + 7) / 8;
  std::vector<unsigned char> p = pixels(int(rowBytes), h, 1);
  // At 2 bits a byte holds four indices and the mask 0x33 zeroes the first and third: 0xFF becomes
  // 0, 3, 0, 3.
  if (colourType == PNG_COLOR_TYPE_PALETTE)
    for (auto& b : p) b &= depth == 1 ? 0xFF : 0x33;  // indices within the palette
  // Adam7 gives 7 passes, a plain picture 1. Every pass must be offered all the full rows; libpng
  // picks the pixels that belong to it.
  int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < h; ++y) png_write_row(png, p.data() + y * rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A JPEG of a gradient, the writer the tests use (testkit/pictures.h), small and at a low quality.
std::string jpeg(int w, int h, pictures::JpegOptions options = {}) {
  std::vector<pictures::Rgb> p(std::size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto v = static_cast<unsigned char>(x * 40 + y * 25);
      p[std::size_t(y) * w + x] = {v, static_cast<unsigned char>(v + 70), static_cast<unsigned char>(v + 140)};
    }
  // This replaces any quality the caller set; options is a copy, so the caller's own is untouched.
  options.quality = 50;
  std::vector<unsigned char> bytes = pictures::jpegOf(p, w, h, options);
  return std::string(bytes.begin(), bytes.end());
}

// giflib compares the returned count with n and takes a smaller one as a write error.
int gifWrite(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
  return n;
}

std::string gif(int w, int h, int frames, bool interlaced) {
  std::string out;
  int error = 0;
  GifFileType* g = EGifOpen(&out, gifWrite, &error);
  if (g == nullptr) return "";
  GifColorType colours[4] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // The version must be chosen before the screen descriptor, because the signature is written with
  // it. Several frames need GIF89a, which introduced the graphics control extension.
  EGifSetGifVersion(g, frames > 1);
  EGifPutScreenDesc(g, w, h, 2, 0, map);
  std::vector<GifPixelType> row(w);
  for (int f = 0; f < frames; ++f) {
    if (frames > 1) {
      // The fields are disposal, user input, delay in hundredths of a second (10 is 0.1 s) and the
      // transparent colour index. The extension applies to the next image, so it goes before the
      // image descriptor.
      GraphicsControlBlock gcb{0, false, 10, 1};
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(g, 0, 0, w, h, interlaced, nullptr);
    for (int y = 0; y < h; ++y) {
      // Adding f shifts the diagonal stripes by one colour per frame, so that two frames never
      // hold the same pixels.
      for (int x = 0; x < w; ++x) row[x] = GifPixelType((x + y + f) % 4);
      EGifPutLine(g, row.data(), w);
    }
  }
  EGifCloseFile(g, &error);
  GifFreeMapObject(map);
  return out;
}

// Appends the low `bytes` bytes of v, lowest first: le(s, 0x07E0, 4) adds E0 07 00 00.
void le(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// A BMP with a 40-byte (or given) information header; `body` is the palette, masks and pixels.
std::string bmp(int w, int h, int bits, unsigned compression, const std::string& extra,
                const std::string& data, unsigned colours = 0) {
  std::string s = "BM";
  // Pixels start after both headers and `extra`. With the three 565 masks that is 14 + 40 + 12 =
  // 66, and two padded rows of 8 bytes make the file size 82.
  std::uint32_t offset = 14 + 40 + std::uint32_t(extra.size());
  le(s, offset + std::uint32_t(data.size()), 4);
  le(s, 0, 4);
  le(s, offset, 4);
  le(s, 40, 4);
  le(s, std::uint32_t(w), 4);
  // A negative height marks a top-down picture; the cast keeps its two's complement bits, so -2 is
  // stored as 0xFFFFFFFE.
  le(s, std::uint32_t(h), 4);
  le(s, 1, 2);
  le(s, bits, 2);
  le(s, compression, 4);
  le(s, std::uint32_t(data.size()), 4);
  le(s, 2835, 4);
  le(s, 2835, 4);
  // Zero means a full table for the bit depth, 256 entries at 8 bits; a shorter palette must give
  // its count here.
  le(s, colours, 4);
  le(s, 0, 4);
  return s + extra + data;
}

// Entries are four bytes each. The product is computed as int and still fits at the largest index
// used, 255.
std::string palette(int n) {
  std::string p;
  for (int i = 0; i < n; ++i) le(p, std::uint32_t(i * 0x3F1F0F), 4);
  return p;
}

// Rows of `rowBytes` meaningful bytes, padded to four.
std::string rows(int rowBytes, int h) {
  std::string s;
  // BMP rows end on a four-byte boundary: 9 meaningful bytes become 12, and 8 stay 8.
  int padded = (rowBytes + 3) / 4 * 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < padded; ++x) s += char(x < rowBytes ? (x * 37 + y * 11) : 0);
  return s;
}

// The 12-byte header has 16-bit width and height and no compression field. Two rows of 6 bytes,
// padded to 8, follow it, so the pixels start at 26 and the file is 42 bytes long.
std::string os2Bmp() {
  std::string s = "BM";
  std::string body;
  le(body, 12, 4);
  le(body, 2, 2);
  le(body, 2, 2);
  le(body, 1, 2);
  le(body, 24, 2);
  std::string data = rows(6, 2);
  le(s, std::uint32_t(14 + body.size() + data.size()), 4);
  le(s, 0, 4);
  le(s, std::uint32_t(14 + body.size()), 4);
  return s + body + data;
}

}  // namespace

int makeImageSeeds(const std::string& dir) {
  std::string masks;
  le(masks, 0x00FF0000, 4);
  le(masks, 0x0000FF00, 4);
  le(masks, 0x000000FF, 4);
  std::string masks565;
  le(masks565, 0xF800, 4);
  le(masks565, 0x07E0, 4);
  le(masks565, 0x001F, 4);
  // RLE8: a run of 3, an absolute run of 3, end of line, a delta, end of picture.
  const std::string rle8("\x03\x01\x00\x03\x02\x03\x04\x00\x00\x00\x00\x02\x01\x00\x02\x02\x00\x01", 18);
  // Both run-length strings need their explicit length: they contain zero bytes, and without it
  // the constructor would stop at the first one, after two bytes.
  const std::string rle4("\x04\x12\x00\x00\x00\x03\x34\x50\x00\x00\x00\x01", 12);
  const std::string jpg = jpeg(9, 7);
  const std::string jpgOnItsSide = jpeg(9, 7, {.orientation = 6});
  struct Seed {
    const char* name;
    std::string bytes;
  };
  const Seed list[] = {
      {"png-rgb", box(png(5, 3, PNG_COLOR_TYPE_RGB, 8, false))},
      {"png-rgba-interlaced", box(png(9, 9, PNG_COLOR_TYPE_RGBA, 8, true))},
      {"png-palette-trns", box(png(6, 4, PNG_COLOR_TYPE_PALETTE, 2, false))},
      {"png-grey16", box(png(4, 4, PNG_COLOR_TYPE_GRAY, 16, false))},
      {"png-grey-alpha", box(png(3, 5, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false))},
      {"png-1bit", box(png(17, 2, PNG_COLOR_TYPE_GRAY, 1, false))},
      {"png-scaled", box(png(40, 20, PNG_COLOR_TYPE_RGB, 8, false), 7, 3)},
      {"jpeg-rgb", box(jpg)},
      {"jpeg-grey", box(jpeg(8, 8, {.grey = true}))},
      {"jpeg-progressive", box(jpeg(16, 9, {.progressive = true}), 5, 5)},
      {"jpeg-exif-6", box(jpgOnItsSide)},
      {"jpeg-exif-3-motorola", box(jpeg(9, 7, {.orientation = 3, .bigEndianExif = true}))},
      {"jpeg-exif-8-scaled", box(jpeg(30, 20, {.orientation = 8}), 4, 9)},
      {"gif-still", box(gif(5, 4, 1, false))},
      {"gif-interlaced", box(gif(7, 9, 1, true))},
      {"gif-two-frames", box(gif(4, 4, 2, false))},
      {"bmp-24", box(bmp(3, 2, 24, 0, "", rows(9, 2)))},
      {"bmp-24-top-down", box(bmp(3, -2, 24, 0, "", rows(9, 2)))},
      {"bmp-32-bitfields", box(bmp(2, 2, 32, 3, masks, rows(8, 2)))},
      {"bmp-16-565", box(bmp(3, 2, 16, 3, masks565, rows(6, 2)))},
      {"bmp-16-555", box(bmp(3, 2, 16, 0, "", rows(6, 2)))},
      {"bmp-8-palette", box(bmp(5, 2, 8, 0, palette(256), rows(5, 2)))},
      {"bmp-4-palette", box(bmp(5, 2, 4, 0, palette(16), rows(3, 2), 16))},
      {"bmp-1-palette", box(bmp(9, 2, 1, 0, palette(2), rows(2, 2), 2))},
      {"bmp-rle8", box(bmp(6, 3, 8, 1, palette(8), rle8, 8))},
      {"bmp-rle4", box(bmp(6, 3, 4, 2, palette(16), rle4, 16))},
      {"bmp-os2", box(os2Bmp())},
  };
  int made = 0;
  for (const Seed& s : list) {
    // box has already added two bytes, so a picture that came back empty has size 2 here, not 0.
    if (s.bytes.size() <= 2 || !writeSeed(dir, s.name, s.bytes)) return -1;
    ++made;
  }
  for (const auto& [name, bytes] : modernImageSeeds(jpg, jpgOnItsSide, png(9, 9, PNG_COLOR_TYPE_RGBA, 8, false))) {
    // Emptiness is tested before box, which would hide it.
    if (bytes.empty() || !writeSeed(dir, name, box(bytes))) return -1;  // an encoder is missing
    ++made;
  }
  // These come with their box bytes already added, so they are written as they are.
  for (const auto& [name, bytes] : hostileImageSeeds(jpeg(64, 64, {}), png(512, 512, PNG_COLOR_TYPE_RGB, 16, false))) {
    if (bytes.empty() || !writeSeed(dir, name, bytes)) return -1;
    ++made;
  }
  return made;
}

}  // namespace seeds
