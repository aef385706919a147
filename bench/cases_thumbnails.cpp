// Thumbnails of large photographs, 256 pixels, as the browser notebook asks for them: ours from
// an empty cache (decode, scale, write the cache entry), ours from a warm cache, and the peer,
// vipsthumbnail (one run over the same photographs, writing PNG files), in the same run. The
// photographs are made once into the data directory: 24-megapixel camera JPEGs, 12-megapixel
// phone HEICs (heif-enc; with and without an embedded 512-pixel thumbnail), and 24-megapixel
// LZW TIFFs as scanners and image editors write them, in one strip and in strips of 16 rows.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <tiffio.h>

#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "testkit/pictures.h"
#include "vellumoire/printer/thumbnail.h"

using vellumoire::Image;

namespace bench {

namespace {

constexpr int PHOTOS = 6, BOX = 256;

struct PhotoSet {
  const char* op;
  int width, height;
  const char* encoder;  // "" for JPEG or TIFF; else a heif-enc line (IN, OUT)
  const char* ext;
  int rowsPerStrip = 0;  // TIFF only; 0 for one strip
};

const PhotoSet SETS[] = {
    {"thumbs-jpeg-24mp", 6000, 4000, "", "jpg"},
    {"thumbs-heic-12mp", 4032, 3024, "heif-enc -q 80 IN -o OUT", "heic"},
    {"thumbs-heic-thumb", 4032, 3024, "heif-enc -q 80 -t 512 IN -o OUT", "heic"},
    {"thumbs-tiff-lzw-strip", 6000, 4000, "", "tif"},
    {"thumbs-tiff-lzw-strips", 6000, 4000, "", "tif", 16},
};

// A photograph's worth of texture, different for each n.
pictures::Rgb photoPixel(int x, int y, int n) {
  return {static_cast<unsigned char>((x * 7 + n * 40 + (y >> 3)) & 0xFF),
          static_cast<unsigned char>((y * 3 + (x ^ y)) & 0xFF),
          static_cast<unsigned char>(((x + y) / 8 + n * 20) & 0xFF)};
}

std::vector<unsigned char> photoJpeg(int w, int h, int n) {
  std::vector<pictures::Rgb> p(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y) * w + x] = photoPixel(x, y, n);
  return pictures::jpegOf(p, w, h, n % 2 == 0 ? 6 : 0);
}

// An 8-bit RGB TIFF, LZW with the horizontal predictor, in strips of rowsPerStrip rows (0: one
// strip for the whole picture).
bool writePhotoTiff(const std::string& path, int w, int h, int n, int rowsPerStrip) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (t == nullptr) return false;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip > 0 ? rowsPerStrip : h);
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
  bool ok = true;
  for (int y = 0; ok && y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      pictures::Rgb p = photoPixel(x, y, n);
      row[static_cast<std::size_t>(x) * 3] = p.r;
      row[static_cast<std::size_t>(x) * 3 + 1] = p.g;
      row[static_cast<std::size_t>(x) * 3 + 2] = p.b;
    }
    ok = TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
  }
  TIFFClose(t);
  return ok;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// The set's photographs, made when missing; empty when they cannot be made.
std::vector<std::string> photosOf(const Config& config, const PhotoSet& set) {
  std::vector<std::string> paths;
  for (int n = 0; n < PHOTOS; ++n) {
    std::string path = dataFile(config, set.op, n, set.ext);
    if (!exists(path) && std::string(set.ext) == "tif") {
      if (!writePhotoTiff(path, set.width, set.height, n, set.rowsPerStrip)) return {};
    } else if (!exists(path)) {
      auto jpeg = photoJpeg(set.width, set.height, n);
      std::string target = set.encoder[0] == '\0' ? path : path + ".jpg";
      std::ofstream(target, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                    static_cast<std::streamsize>(jpeg.size()));
      if (set.encoder[0] != '\0') {
        std::string line = set.encoder;
        // Both places are found in the template, the later one filled first: a path may hold
        // "IN" or "OUT" itself.
        std::size_t in = line.find("IN"), out = line.find("OUT");
        line.replace(out, 3, "'" + path + "'");
        line.replace(in, 2, "'" + target + "'");
        int status = std::system((line + " >/dev/null 2>&1").c_str());
        std::filesystem::remove(target);
        if (status != 0) return {};
      }
    }
    paths.push_back(path);
  }
  return paths;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

void addThumbnailCases(const Config& config) {
  const std::string cache = scratchFile(config, "thumbnail-cache");
  const std::string peerOut = scratchFile(config, "vipsthumbnail-out");
  for (const PhotoSet& set : SETS) {
    auto paths = std::make_shared<std::vector<std::string>>();
    auto load = [=, &set] {
      if (paths->empty()) *paths = photosOf(config, set);
      setenv("XDG_CACHE_HOME", cache.c_str(), 1);
      return !paths->empty();
    };
    auto thumbnails = [paths] {
      for (const std::string& p : *paths) {
        Image image;
        std::string why;
        if (!thumbnails::thumbnailOf(p.c_str(), BOX, BOX, image, why)) return false;
      }
      return true;
    };
    auto emptyCache = [cache] {
      std::error_code ec;
      std::filesystem::remove_all(cache, ec);
      return true;
    };
    addCase({.op = std::string(set.op) + "-cold", .side = "ours", .size = PHOTOS,
             .setup = [=] { return load() && emptyCache(); },
             .run = thumbnails,
             .reset = emptyCache});
    addCase({.op = std::string(set.op) + "-cold", .side = "peer", .size = PHOTOS,
             .setup = load,
             .run = [=] {
               std::filesystem::create_directories(peerOut);
               std::string line = "vipsthumbnail --size " + std::to_string(BOX) + " -o " +
                                  quoted(peerOut + "/%s.png");
               for (const std::string& p : *paths) line += " " + quoted(p);
               return std::system((line + " >/dev/null 2>&1").c_str()) == 0;
             }});
    addCase({.op = std::string(set.op) + "-warm", .side = "ours", .size = PHOTOS,
             .setup = [=] { return load() && emptyCache() && thumbnails(); },
             .run = thumbnails});
  }
}

}  // namespace bench
