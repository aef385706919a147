/*
 * Turns a picture file into bytes for a browser, by one of two ways that the asked size decides:
 * the service's PNG as it comes, or a fresh decode laid on white where needed and encoded as JPEG.
 * The class has no fields, so a call works on its own locals alone.
 */
#include "web/picture_source.h"

#include <cstdlib>

#include "vellumoire/printer/jpeg_encode.h"
#include "vellumoire/printer/thumbnail.h"

using vellumoire::Image;
using vellumoire::encodeJpeg;
using vellumoire::isOpaque;

namespace web {

namespace {

// Transparent parts are shown on white, as on the page (JPEG holds no transparency).
void onWhite(Image& image) {
  for (std::uint32_t& p : image.pixels) {
    std::uint32_t a = p >> 24;
    if (a == 255) continue;
    // The sums fit a byte as long as no colour exceeds its alpha (premultiplied pixels): alpha 128
    // with red 128 gives 128 + 127 = 255, and alpha 0 gives plain white.
    std::uint32_t fill = 255 - a;
    std::uint32_t r = ((p >> 16) & 0xFF) + fill, g = ((p >> 8) & 0xFF) + fill, b = (p & 0xFF) + fill;
    p = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
}

class ThumbnailSource : public PictureSource {
 public:
  bool render(const std::string& hostPath, int size, std::string& bytes, std::string& type,
              std::string& why) override {
    if (size <= kLargestThumbnail) {
      type = "image/png";
      thumbnails::Options options;
      if (!thumbnails::hostThumbnailPng(hostPath, size, bytes, why, &options)) return false;
      why = options.damage;
      return true;
    }
    Image image;
    if (!thumbnails::hostThumbnailOf(hostPath, size, size, image, why)) return false;
    why = image.damage;
    if (!isOpaque(image)) onWhite(image);
    unsigned long length = 0;
    unsigned char* data = encodeJpeg(image, 85, length);
    if (data == nullptr) {
      why = "the picture could not be encoded (out of memory)";
      return false;
    }
    // The assignment may throw for want of memory, and the encoder's buffer must be freed then
    // too.
    try {
      bytes.assign(reinterpret_cast<const char*>(data), length);
    } catch (...) {
      std::free(data);
      throw;
    }
    std::free(data);
    type = "image/jpeg";
    return true;
  }
};

}  // namespace

std::unique_ptr<PictureSource> makeThumbnailSource() { return std::make_unique<ThumbnailSource>(); }

}  // namespace web
