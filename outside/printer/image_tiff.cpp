// TIFF pictures through libtiff: the first page. The common layouts (grey, RGB, palette, CMYK,
// JPEG's YCbCr; strips or tiles) are decoded by libtiff and converted here row by row, 16-bit
// CMYK among them, which libtiff's RGBA reading does not take; the others libtiff turns into
// RGBA, in bands of rows. Either way the picture is read in the order it is stored, scaled
// down as the rows come, and then turned after its orientation tag.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <tiffio.h>

#include "outside/printer/image_decoders.h"
#include "outside/printer/tiff_rows.h"

using vellumoire::Image;

namespace imaging {

namespace {

constexpr tmsize_t MAX_TIFF_ALLOCATION = 256 << 20;
constexpr long long BAND_PIXELS = 4'000'000;  // one band of RGBA rows holds at most this many
constexpr std::uint64_t MAX_BAND_BYTES = 32 << 20;  // one row of tiles as decoded

struct Source {
  const unsigned char* data;
  std::size_t length;
  std::size_t at = 0;
  std::string error;  // libtiff's first error message
};

tmsize_t readProc(thandle_t h, void* buf, tmsize_t n) {
  Source* s = static_cast<Source*>(h);
  if (n < 0 || s->at >= s->length) return 0;
  std::size_t take = std::min(static_cast<std::size_t>(n), s->length - s->at);
  std::memcpy(buf, s->data + s->at, take);
  s->at += take;
  return static_cast<tmsize_t>(take);
}
tmsize_t writeProc(thandle_t, void*, tmsize_t) { return -1; }
toff_t seekProc(thandle_t h, toff_t offset, int whence) {
  Source* s = static_cast<Source*>(h);
  std::uint64_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->length : 0;
  // Seeking past the end is allowed (a read there gives nothing); wrapping is not.
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  std::uint64_t to = base + offset;
  if (to > SIZE_MAX) return static_cast<toff_t>(-1);
  s->at = static_cast<std::size_t>(to);
  return to;
}
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return static_cast<Source*>(h)->length; }
// The data is in memory already: libtiff reads it in place, as it would a mapped file (and
// only a mapped file's uncompressed tiles are read without a rounded-up buffer).
int mapProc(thandle_t h, void** base, toff_t* size) {
  Source* s = static_cast<Source*>(h);
  *base = const_cast<unsigned char*>(s->data);  // read only: the file is opened for reading
  *size = s->length;
  return 1;
}
void unmapProc(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* user, const char*, const char* format, va_list args) {
  Source* s = static_cast<Source*>(user);
  if (s->error.empty()) {
    char message[256];
    std::vsnprintf(message, sizeof message, format, args);
    s->error = message;
  }
  return 1;  // handled: nothing is printed
}
int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};
struct TiffClose {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
struct RgbaEnd {
  TIFFRGBAImage* image;
  ~RgbaEnd() { TIFFRGBAImageEnd(image); }
};

bool fail(std::string& why, const std::string& what) {
  why = "the TIFF picture cannot be decoded: " + (what.empty() ? std::string("damaged data") : what);
  return false;
}

// The request's bytes opened by libtiff, with a reading position and a first error of their
// own: a picture in planes is read through one for each plane, each plane from its start.
struct Opened {
  Source source;
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options;
  std::unique_ptr<TIFF, TiffClose> tiff;  // closed first
};

// Null `tiff` when libtiff refuses the data (source.error says why) or memory runs out
// (`why` says so). Throws std::bad_alloc.
std::unique_ptr<Opened> openTiff(const DecodeRequest& request, std::string& why) {
  auto o = std::make_unique<Opened>();
  o->source = Source{request.data, request.length, 0, {}};
  o->options.reset(TIFFOpenOptionsAlloc());
  if (o->options == nullptr) {
    why = "out of memory";
    return o;
  }
  TIFFOpenOptionsSetMaxSingleMemAlloc(o->options.get(), MAX_TIFF_ALLOCATION);
  TIFFOpenOptionsSetErrorHandlerExtR(o->options.get(), onError, &o->source);
  TIFFOpenOptionsSetWarningHandlerExtR(o->options.get(), onWarning, &o->source);
  o->tiff.reset(TIFFClientOpenExt("picture", "r", &o->source, readProc, writeProc, seekProc, closeProc, sizeProc,
                                  mapProc, unmapProc, o->options.get()));
  if (o->tiff == nullptr) why = o->source.error.empty() ? "damaged data" : o->source.error;
  return o;
}

// A picture of a layout converted here (tiff_rows.h), read in the order it is stored: a strip
// picture a row at a time, so that each strip is decoded once from its start however tall it
// is (a picture in planes through a libtiff of its own for each plane, so that no plane's
// strip is begun again for the next), and a tiled one a row of tiles at a time; scaled as the
// rows come, then turned after its orientation tag.
bool decodeRows(TIFF* tiff, const TiffRowLayout& layout, const Source& source, const DecodeRequest& request,
                int w, int h, Image& out, std::string& why) {
  std::uint16_t orientationTag = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientationTag);
  Target target;
  if (!planTarget(request, w, h, orientationTag, MAX_PIXELS, target, why)) return false;
  const int wantW = target.width, wantH = target.height;

  const std::uint64_t rowBytes = layout.rowBytes(static_cast<std::uint64_t>(w));
  const bool tiled = TIFFIsTiled(tiff) != 0;
  std::uint32_t tileW = 0, tileH = 1;
  std::uint64_t pixelBytes = static_cast<std::uint64_t>(layout.samples) * static_cast<std::uint64_t>(layout.bits) / 8;
  const std::size_t sampleBytes = static_cast<std::size_t>(layout.bits) / 8;
  std::vector<std::unique_ptr<Opened>> planes;  // the second plane's on; the first is `tiff`
  std::vector<unsigned char> plane;
  if (tiled) {
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileW);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileH);
    if (tileW == 0 || tileH == 0 || tileW > std::uint32_t{MAX_SIDE} || tileH > std::uint32_t{MAX_SIDE} ||
        std::uint64_t{tileW} * tileH * pixelBytes > MAX_BAND_BYTES || tileH * rowBytes > MAX_BAND_BYTES ||
        TIFFTileSize64(tiff) != std::uint64_t{tileW} * tileH * pixelBytes)
      return fail(why, "its tiles have an unexpected size");
  } else if (TIFFScanlineSize64(tiff) != (layout.planes ? rowBytes / static_cast<std::uint64_t>(layout.samples) : rowBytes)) {
    return fail(why, "its rows have an unexpected size");
  }
  if (layout.planes) {
    plane.resize(static_cast<std::size_t>(w) * sampleBytes);
    for (int k = 1; k < layout.samples; ++k) {
      planes.push_back(openTiff(request, why));
      if (planes.back()->tiff == nullptr) return fail(why, why);
    }
  }
  std::vector<unsigned char> band(static_cast<std::size_t>(tileH * rowBytes));
  std::vector<unsigned char> tile(tiled ? static_cast<std::size_t>(std::uint64_t{tileW} * tileH * pixelBytes) : 0);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
  RowScaler scaler;
  scaler.start(w, h, wantW, wantH, out);
  for (int top = 0; top < h; top += static_cast<int>(tileH)) {
    int rows = std::min(static_cast<int>(tileH), h - top);
    bool read = true;
    if (tiled) {
      for (std::uint32_t x0 = 0; read && x0 < static_cast<std::uint32_t>(w); x0 += tileW) {
        read = TIFFReadTile(tiff, tile.data(), x0, static_cast<std::uint32_t>(top), 0, 0) >= 0;
        std::size_t columns = std::min<std::size_t>(tileW, static_cast<std::size_t>(w) - x0);
        for (int y = 0; read && y < rows; ++y)
          std::memcpy(&band[static_cast<std::size_t>(y * rowBytes + x0 * pixelBytes)],
                      &tile[static_cast<std::size_t>(y * tileW * pixelBytes)],
                      static_cast<std::size_t>(columns * pixelBytes));
      }
    } else if (layout.planes) {
      for (int k = 0; read && k < layout.samples; ++k) {
        TIFF* t = k == 0 ? tiff : planes[static_cast<std::size_t>(k - 1)]->tiff.get();
        read = TIFFReadScanline(t, plane.data(), static_cast<std::uint32_t>(top), static_cast<std::uint16_t>(k)) >= 0;
        for (std::size_t x = 0; read && x < static_cast<std::size_t>(w); ++x)
          std::memcpy(&band[x * pixelBytes + static_cast<std::size_t>(k) * sampleBytes], &plane[x * sampleBytes],
                      sampleBytes);
      }
    } else {
      read = TIFFReadScanline(tiff, band.data(), static_cast<std::uint32_t>(top), 0) >= 0;
    }
    if (!read) {
      out = Image();
      std::string error = source.error;
      for (const auto& p : planes)
        if (error.empty()) error = p->source.error;
      return fail(why, error);
    }
    for (int y = 0; y < rows; ++y) {
      layout.convert(&band[static_cast<std::size_t>(y * rowBytes)], w, row.data());
      scaler.addRow(row.data());
    }
  }
  scaler.end();
  finish(out, target);
  return true;
}

}  // namespace

bool decodeTiff(const DecodeRequest& request, Image& out, std::string& why) {
  std::unique_ptr<Opened> opened = openTiff(request, why);
  if (opened->options == nullptr) return false;
  if (opened->tiff == nullptr) return fail(why, opened->source.error);
  const Source& source = opened->source;
  TIFF* const tiff = opened->tiff.get();
  std::uint32_t width = 0, height = 0;
  if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
    return fail(why, "it has no size");
  if (!checkSize(width, height, MAX_PIXELS, why)) return false;
  int w = static_cast<int>(width), h = static_cast<int>(height);
  TiffRowLayout layout;
  // Tiles of samples narrower than a byte are left to libtiff.
  if (tiffRowLayout(tiff, layout) && (TIFFIsTiled(tiff) == 0 || layout.bits >= 8))
    return decodeRows(tiff, layout, source, request, w, h, out, why);
  char message[1024] = "";
  if (!TIFFRGBAImageOK(tiff, message)) return fail(why, message);
  TIFFRGBAImage rgba;
  std::memset(&rgba, 0, sizeof rgba);
  if (!TIFFRGBAImageBegin(&rgba, tiff, 1, message)) return fail(why, message);
  RgbaEnd end{&rgba};
  rgba.req_orientation = rgba.orientation;  // rows as they are stored: turned afterwards
  Target target;
  if (!planTarget(request, w, h, rgba.orientation, MAX_PIXELS, target, why)) return false;
  const int wantW = target.width, wantH = target.height;

  // Bands as high as the strips or tiles, so that each is decoded once (a strip taller than a
  // band is decoded again from its start for each band: libtiff reads strips whole).
  std::uint32_t unit = 0;
  if (TIFFIsTiled(tiff)) TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit);
  else TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit);
  long long band = std::clamp<long long>(unit, 16, std::max<long long>(1, BAND_PIXELS / w));
  band = std::min<long long>(band, h);
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(band) * static_cast<std::size_t>(w));
  std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
  RowScaler scaler;
  scaler.start(w, h, wantW, wantH, out);
  for (int top = 0; top < h; top += static_cast<int>(band)) {
    int rows = static_cast<int>(std::min<long long>(band, h - top));
    rgba.row_offset = top;
    rgba.col_offset = 0;
    if (!TIFFRGBAImageGet(&rgba, raster.data(), width, static_cast<std::uint32_t>(rows))) {
      out = Image();
      return fail(why, source.error);
    }
    for (int y = 0; y < rows; ++y) {
      const std::uint32_t* s = &raster[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
      for (int x = 0; x < w; ++x) {
        std::uint32_t p = s[x];  // associated alpha already
        row[static_cast<std::size_t>(x)] = (TIFFGetA(p) << 24) | (TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p);
      }
      scaler.addRow(row.data());
    }
  }
  scaler.end();
  finish(out, target);
  return true;
}

}  // namespace imaging
