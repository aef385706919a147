#pragma once
// Thumbnails of picture files, for printing and for the browser notebook: one service that
// decodes scaled where the format allows (JPEG's DCT scaling, HEIF's embedded thumbnails,
// WebP's scaled decode), turns the picture upright, scales it to the box with cairo's good
// filter, and keeps a disk cache shared with the desktop's file managers (the freedesktop
// thumbnail cache: $XDG_CACHE_HOME/thumbnails/{normal,large,x-large,xx-large}/, named by the
// MD5 of the file's URI, PNG with Thumb::URI and Thumb::MTime).
//
//   Image image;
//   std::string why;
//   if (thumbnails::thumbnailOf("C:\\PHOTOS\\IMG_0001.HEIC", 256, 256, image, why)) ...
//
//   std::string png;  // for an HTTP answer: image/png, straight (not premultiplied) alpha
//   if (thumbnails::thumbnailPng(path, 256, png, why)) ...
//
// A box of at most 1024 pixels is served from the cache size just above it (128, 256, 512 or
// 1024; or the nearest, when asked), made when missing or stale (the picture's modification time differs), and scaled down
// from there when the box is smaller. A larger box is decoded afresh. A failure to read or write
// the cache never fails a thumbnail: it is made from the picture file instead. Each call holds
// one decode at a time and never the whole picture at full size where a scaled decode exists;
// calls from several threads may run at once.

#include <string>
#include <vector>

#include "vellumoire/platform/export.h"
#include "vellumoire/printer/image.h"

namespace thumbnails {

// The largest side the cache keeps (its xx-large size).
constexpr int MAX_CACHED_SIDE = 1024;

struct Options {
  bool useCache = true;      // false: decode afresh, leave the cache alone
  // The cache size nearest the box, also one just below it (printing: a cell of 528 pixels
  // takes the 512-pixel thumbnail, not the 1,024-pixel one, four times its size on disk).
  bool nearestCacheSize = false;
  bool fromCache = false;    // out: the thumbnail came from the cache
  bool cacheWritten = false; // out: a new cache entry was written
  // out: what the decoder found wrong in data it still decoded (Image::damage: the picture
  // shows with part of it grey), kept in the cache with the thumbnail; empty when none. The
  // PNG calls tell it here, their bytes cannot.
  std::string damage;
};

// The picture file `path` (an ANSI library path, as the album holds it) upright and scaled to
// fit within maxWidth x maxHeight pixels, keeping its aspect ratio and never enlarged. False
// with `why` set when it is no picture we decode (missing, unreadable, damaged, not a picture).
OUTSIDE_API bool thumbnailOf(const char* path, int maxWidth, int maxHeight, vellumoire::Image& out,
                             std::string& why,
                             Options* options = nullptr);

// The same fitting a box x box square, as the bytes of a PNG file (8-bit RGBA).
OUTSIDE_API bool thumbnailPng(const char* path, int box, std::string& png, std::string& why,
                              Options* options = nullptr);

// A mosaic of the first pictures of `paths` that can be shown (at most four: one fills the
// square, two stand side by side, three or four share a square of four tiles), each scaled
// to cover its tile, as a PNG at most size x size pixels. What a file manager shows for an
// album. False with `why` set when the size lies outside MOSAIC_MIN_SIDE to MAX_CACHED_SIDE or
// none of the pictures can be shown.
constexpr int MOSAIC_MIN_SIDE = 16;
OUTSIDE_API bool mosaicPng(const std::vector<std::string>& paths, int size, std::string& png,
                           std::string& why);

// The same for a picture named by its host path (as platform::hostPath gives it): no name
// lookup of the platform runs and the file is read by plain host calls, so a caller can
// resolve the name under its own lock and decode on several threads without it.
OUTSIDE_API bool hostThumbnailOf(const std::string& hostPath, int maxWidth, int maxHeight,
                                 vellumoire::Image& out, std::string& why, Options* options = nullptr);
OUTSIDE_API bool hostThumbnailPng(const std::string& hostPath, int box, std::string& png,
                                  std::string& why, Options* options = nullptr);

// The cache's names, for tests and tools: the file URI of a host (UTF-8) path, escaped as file
// managers escape it, and the cache file that holds its thumbnail of the cache size `side`
// (128, 256, 512 or 1024). Empty when there is no cache folder or the size is none of those.
OUTSIDE_API std::string fileUri(const std::string& hostPath);
OUTSIDE_API std::string cacheFileFor(const std::string& hostPath, int side);

}  // namespace thumbnails
