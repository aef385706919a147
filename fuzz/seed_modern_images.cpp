// Seeds of the formats made by their own encoders: HEIC and AVIF (heif-enc, plain, with an
// EXIF orientation, with an embedded thumbnail; AVIF also with an alpha plane, and as a file
// whose brands do not say AVIF), WebP (cwebp: lossy, lossless, with EXIF) and
// TIFF (libtiff: RGB with LZW in strips and in one strip with the predictor, 16-bit grey,
// palette of 8 and 4 bits, 8- and 16-bit CMYK, tiles, RGBA, JPEG's YCbCr, CCITT G4 bilevel,
// orientation tags).

#include <tiffio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seeds.h"
#include "testkit/encoder_line.h"
#include "testkit/heif_brands.h"
#include "testkit/heif_grid.h"
#include "testkit/hostile_pictures.h"

namespace seeds {

namespace {

// Makes pictures through outside encoders and libtiff, in a temporary directory, and returns them
// as name and byte pairs. encode writes the source picture to a file, runs a command line on it
// and reads the result back; tiff does the same with a file libtiff writes. Both return an empty
// string on failure, which the caller must check. The two public functions each create their own
// directory, collect the bytes in memory and then remove it.
std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `command` (IN and OUT stand for the files) on the picture (a JPEG unless `inName` says
// otherwise); "" when the encoder failed.
std::string encode(const std::string& dir, const std::string& picture, std::string command, const char* out,
                   const char* inName = "in.jpg") {
  std::string in = dir + "/" + inName, to = dir + "/" + out;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the encoder opens it.
  std::ofstream(in, std::ios::binary) << picture;
  // The output is read only after a zero exit status, so a file left under the same name by an
  // earlier call is not returned when this encoder fails.
  if (std::system((testkit::encoderLine(command, in, to) + " >/dev/null 2>&1").c_str()) != 0) return "";
  return readWhole(to);
}

enum class Layout { RgbLzw, Grey16, Palette, Cmyk, Cmyk16, Tiled, OneStripLzw, Palette4, Rgba, Jpeg, Bilevel };

// Sets the tags for one layout, fills the pixels with a byte pattern and reads the finished file
// back. The flags below drive sample count, depth, compression and photometric together, so a new
// layout has to be considered in each of those choices; one that none of them names becomes a
// single 8-bit sample tagged as RGB.
std::string tiff(const std::string& dir, Layout layout, int w, int h, int orientation) {
  std::string path = dir + "/seed.tif";
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (t == nullptr) return "";
  bool cmyk = layout == Layout::Cmyk || layout == Layout::Cmyk16;
  bool rgb = layout == Layout::RgbLzw || layout == Layout::Tiled || layout == Layout::OneStripLzw ||
             layout == Layout::Jpeg;
  bool palette = layout == Layout::Palette || layout == Layout::Palette4;
  int samples = cmyk || layout == Layout::Rgba ? 4 : rgb ? 3 : 1;
  int bits = layout == Layout::Grey16 || layout == Layout::Cmyk16 ? 16
             : layout == Layout::Palette4                         ? 4
             : layout == Layout::Bilevel                          ? 1
                                                                  : 8;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
  int compression = layout == Layout::RgbLzw || layout == Layout::OneStripLzw ? COMPRESSION_LZW
                    : layout == Layout::Jpeg                                  ? COMPRESSION_JPEG
                    : layout == Layout::Bilevel                               ? COMPRESSION_CCITTFAX4
                                                                              : COMPRESSION_NONE;
  // Compression comes before the predictor and the JPEG colour mode, since libtiff knows those
  // tags only once their codec is selected.
  TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
  if (layout == Layout::OneStripLzw) TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  int photometric = layout == Layout::Grey16 ? PHOTOMETRIC_MINISBLACK
                    : layout == Layout::Bilevel ? PHOTOMETRIC_MINISWHITE
                    : palette                   ? PHOTOMETRIC_PALETTE
                    : cmyk                      ? PHOTOMETRIC_SEPARATED
                    : layout == Layout::Jpeg    ? PHOTOMETRIC_YCBCR
                                                : PHOTOMETRIC_RGB;
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
  // With this mode libtiff takes RGB rows and converts them to YCbCr itself, so the rows below
  // keep three bytes per pixel.
  if (layout == Layout::Jpeg) TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  if (layout == Layout::Rgba) {
    // The photometric type accounts for three samples; this tag declares the fourth as alpha not
    // multiplied into the colours.
    std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (palette) {
    std::vector<std::uint16_t> r(256), g(256), b(256);
    // Multiplying by 257 stretches 8 bits to 16: 255 becomes 65535. libtiff takes as many entries
    // as the depth allows, so a 4-bit picture uses only the first 16.
    for (int i = 0; i < 256; ++i) r[i] = static_cast<std::uint16_t>(i * 257), g[i] = static_cast<std::uint16_t>((255 - i) * 257), b[i] = 0x8000;
    TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  // Seven 4-bit pixels need 28 bits, and (28 + 7) / 8 gives 4 bytes.
  std::size_t rowBytes = (static_cast<std::size_t>(w) * samples * bits + 7) / 8;
  std::vector<unsigned char> row(rowBytes);
  if (layout == Layout::Tiled) {
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
    // The tile size follows from the tags set so far: 16 x 16 pixels of 3 bytes are 768 bytes. A
    // 20 x 18 picture then takes four tiles, at x and y of 0 and 16, each full size even where it
    // passes the edge.
    std::vector<unsigned char> tile(static_cast<std::size_t>(TIFFTileSize(t)));
    for (std::size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<unsigned char>(i * 7);
    for (int y = 0; y < h; y += 16)
      for (int x = 0; x < w; x += 16) TIFFWriteTile(t, tile.data(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0, 0);
  } else {
    // JPEG strips shorter than the picture must be a multiple of the codec's block height, so two
    // rows would be refused. The other layouts get several strips: 7 rows make four, the last with
    // one row.
    bool oneStrip = layout == Layout::OneStripLzw || layout == Layout::Jpeg || layout == Layout::Bilevel;
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, oneStrip ? h : 2);
    for (int y = 0; y < h; ++y) {
      for (std::size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<unsigned char>(i * 13 + y * 29);
      TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0);
    }
  }
  // Closing writes the directory and the remaining data, so the file is complete only after this
  // call.
  TIFFClose(t);
  return readWhole(path);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> modernImageSeeds(const std::string& jpeg,
                                                                  const std::string& orientedJpeg,
                                                                  const std::string& rgbaPng) {
  std::vector<std::pair<std::string, std::string>> out;
  // mkdtemp replaces the X characters in place, which is why the pattern is a modifiable string
  // and holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "album-seeds-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return out;
  const std::string dir = pattern;
  // The entries reuse the same file names. That works because a braced list is evaluated from left
  // to right and each call has copied its result into memory before the next overwrites the file.
  out = {
      {"heic", encode(dir, jpeg, "heif-enc -q 50 IN -o OUT", "s.heic")},
      {"heic-exif-6", encode(dir, orientedJpeg, "heif-enc -q 50 IN -o OUT", "s.heic")},
      {"heic-thumbnail", encode(dir, jpeg, "heif-enc -q 50 -t 8 IN -o OUT", "s.heic")},
      {"avif", encode(dir, jpeg, "heif-enc -q 50 IN -o OUT", "s.avif")},
      {"avif-alpha", encode(dir, rgbaPng, "heif-enc -q 50 IN -o OUT", "s.avif", "in.png")},
      {"av1-generic-brand", pictures::withoutAvifBrand(encode(dir, jpeg, "heif-enc -q 50 IN -o OUT", "s.avif"))},
      {"webp-lossy", encode(dir, jpeg, "cwebp -quiet -q 50 IN -o OUT", "s.webp")},
      {"webp-lossless-exif", encode(dir, orientedJpeg, "cwebp -quiet -lossless -metadata exif IN -o OUT", "s.webp")},
      {"tiff-rgb-lzw-orientation-6", tiff(dir, Layout::RgbLzw, 9, 7, 6)},
      {"tiff-grey16", tiff(dir, Layout::Grey16, 5, 4, 1)},
      {"tiff-palette", tiff(dir, Layout::Palette, 6, 3, 1)},
      {"tiff-cmyk", tiff(dir, Layout::Cmyk, 4, 4, 3)},
      {"tiff-cmyk16-orientation-8", tiff(dir, Layout::Cmyk16, 5, 3, 8)},
      {"tiff-tiled", tiff(dir, Layout::Tiled, 20, 18, 1)},
      {"tiff-one-strip-lzw-orientation-5", tiff(dir, Layout::OneStripLzw, 11, 9, 5)},
      {"tiff-palette4", tiff(dir, Layout::Palette4, 7, 3, 1)},
      {"tiff-rgba", tiff(dir, Layout::Rgba, 5, 4, 2)},
      {"tiff-jpeg-ycbcr", tiff(dir, Layout::Jpeg, 16, 16, 1)},
      {"tiff-bilevel-g4", tiff(dir, Layout::Bilevel, 19, 6, 1)},
  };
  std::error_code ec;
  // The error code overload keeps a failed clean-up from throwing; the seeds are already in
  // memory.
  std::filesystem::remove_all(dir, ec);
  return out;
}

std::vector<std::pair<std::string, std::string>> hostileImageSeeds(const std::string& jpeg64,
                                                                   const std::string& png16) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string pattern = (std::filesystem::temp_directory_path() / "album-seeds-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return out;
  const std::string dir = pattern;
  const std::string tile = encode(dir, jpeg64, "heif-enc -q 10 IN -o OUT", "tile.heic");
  const std::string deep = encode(dir, png16, "heif-enc -q 0 -b 10 IN -o OUT", "deep.heic", "in.png");
  // An empty input stays empty, so that the caller still sees a failed encoder instead of a
  // two-byte seed. Otherwise each appended byte is 0x80 | 64 = 0xC0.
  auto thumbnail = [](std::string bytes) {
    if (bytes.empty()) return bytes;
    bytes += char(0x80 | 64);  // the box's last byte with its high bit: decodeForScaling
    bytes += char(0x80 | 64);
    return bytes;
  };
  // The 10-bit grid's figures fit its 512 x 512 tile: 15 x 512 = 7680 and 16 x 512 = 8192. The
  // text length 0x7FFFFFF0 lies 15 below the largest signed 32-bit value.
  out = {
      {"hostile-heic-grid-past-its-size", thumbnail(pictures::heifGridOf(tile, 1, 1, 15616, 12032, 61, 47))},
      {"hostile-heic-grid-10-bit", thumbnail(pictures::heifGridOf(deep, 16, 15, 7680, 8192, 7680, 8192))},
      {"hostile-png-text-2gb", thumbnail(pictures::pngTextClaiming(0x7FFFFFF0u))},
      {"hostile-tiff-planes-one-strip", thumbnail(pictures::planarTiffInOneStrip(9000, 9000))},
  };
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return out;
}

}  // namespace seeds
