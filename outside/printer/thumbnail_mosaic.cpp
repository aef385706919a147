// A mosaic of a few pictures, as one PNG: what a file manager shows for an album.

#include <cairo.h>

#include <algorithm>
#include <new>
#include <vector>

#include "vellumoire/printer/thumbnail.h"
#include "outside/printer/thumbnail_png.h"

using vellumoire::Image;

namespace thumbnails {

namespace {

constexpr int MOSAIC_PICTURES = 4;
constexpr int GAP = 2;  // transparent pixels between the tiles

// Owns one reference to a cairo surface and drops it at the end of the scope, so the early returns
// below need no cleanup. Copying is deleted because two owners would destroy the same reference
// twice. Cairo reports a failed creation through the surface's status, so ok() must be asked
// before drawing.
struct Surface {
  cairo_surface_t* s = nullptr;
  explicit Surface(cairo_surface_t* surface) : s(surface) {}
  ~Surface() {
    if (s != nullptr) cairo_surface_destroy(s);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  bool ok() const { return s != nullptr && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
};

struct Tile {
  int x, y, w, h;
};

// One, two side by side, or a square of four cells (three leave the last one empty).
std::vector<Tile> layout(int pictures, int size, int& width, int& height) {
  width = size;
  // Two pictures get a canvas half as high as it is wide: size 128 gives 128 x 64.
  height = pictures == 2 ? std::max(1, size / 2) : size;
  if (pictures == 1) return {{0, 0, size, size}};
  int half = std::max(1, (size - GAP) / 2);
  // The second column and row take what rounding leaves, so tiles and gap fill the size exactly:
  // 129 gives 63 + 2 + 64.
  int second = std::max(1, size - half - GAP);
  if (pictures == 2) return {{0, 0, half, height}, {half + GAP, 0, second, height}};
  // Four tiles come back for three pictures too; the caller draws one per picture, so the last
  // stays unused.
  return {{0, 0, half, half},
          {half + GAP, 0, second, half},
          {0, half + GAP, half, second},
          {half + GAP, half + GAP, second, second}};
}

// The picture scaled to cover the tile, its middle kept.
void drawCovering(cairo_t* cr, const Image& image, const Tile& tile) {
  // The surface borrows the image's pixels without copying them, so the image must outlive it. The
  // const_cast only satisfies cairo's signature: the surface serves as a source and is not drawn
  // on.
  Surface picture(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data())),
      CAIRO_FORMAT_ARGB32, image.width, image.height, image.stride));
  if (!picture.ok()) return;
  // The larger ratio covers the tile both ways. A 128 x 64 picture in a 63 x 63 tile scales by
  // 63/64 to 126 x 63; the offset of -31.5 then centres it and the clip cuts both sides.
  double scale = std::max(static_cast<double>(tile.w) / image.width,
                          static_cast<double>(tile.h) / image.height);
  // Without the save and restore, each tile's clip and scale would carry over to the next.
  cairo_save(cr);
  cairo_rectangle(cr, tile.x, tile.y, tile.w, tile.h);
  cairo_clip(cr);
  cairo_translate(cr, tile.x + (tile.w - image.width * scale) / 2,
                  tile.y + (tile.h - image.height * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, picture.s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);  // no faded edges
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

bool mosaicPng(const std::vector<std::string>& paths, int size, std::string& png,
               std::string& why) {
  png.clear();
  why.clear();
  try {
    if (size < MOSAIC_MIN_SIDE || size > MAX_CACHED_SIDE) {
      why = "the size must lie between " + std::to_string(MOSAIC_MIN_SIDE) + " and " +
            std::to_string(MAX_CACHED_SIDE) + " pixels";
      return false;
    }
    std::vector<Image> images;
    std::string firstWhy;
    for (const std::string& path : paths) {
      // Counts pictures decoded, not paths tried, so a later path takes the place of one that
      // fails.
      if (images.size() == MOSAIC_PICTURES) break;
      Image image;
      std::string pictureWhy;
      // Decoded for the largest tile, so that every tile is covered without enlarging.
      if (thumbnailOf(path.c_str(), size, size, image, pictureWhy) && image.width > 0 &&
          image.height > 0)
        images.push_back(std::move(image));
      else if (firstWhy.empty())
        firstWhy = path + ": " + pictureWhy;
    }
    if (images.empty()) {
      why = paths.empty() ? "the album holds no pictures"
                          : "none of the album's first pictures can be shown (" + firstWhy + ")";
      return false;
    }
    int width = 0, height = 0;
    std::vector<Tile> tiles = layout(static_cast<int>(images.size()), size, width, height);
    Surface canvas(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (!canvas.ok()) {
      why = "out of memory";
      return false;
    }
    cairo_t* cr = cairo_create(canvas.s);
    for (std::size_t i = 0; i < images.size(); ++i) drawCovering(cr, images[i], tiles[i]);
    // A cairo context keeps its first error, so one check after the loop covers every tile; it
    // must come before the destroy.
    bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(canvas.s);
    if (!drawn) {
      why = "out of memory";
      return false;
    }
    Image mosaic;
    mosaic.width = width;
    mosaic.height = height;
    mosaic.stride = cairo_image_surface_get_stride(canvas.s);
    const unsigned char* data = cairo_image_surface_get_data(canvas.s);
    // The stride is in bytes and a pixel is four, hence the division.
    mosaic.pixels.resize(static_cast<std::size_t>(mosaic.stride / 4) * height);
    std::copy(data, data + static_cast<std::size_t>(mosaic.stride) * height,
              reinterpret_cast<unsigned char*>(mosaic.pixels.data()));
    if (!encodePng(mosaic, {{"Software", "Vellumoire album"}}, false, png)) {
      why = "out of memory";
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    // The encoder may have thrown with part of the PNG written.
    png.clear();
    why = "out of memory";
    return false;
  }
}

}  // namespace thumbnails
