#include "web/picture_source.h"

#include <cstdlib>

#include "vellumoire/printer/image.h"
#include "outside/printer/jpeg_encode.h"

namespace web {

namespace {

// Transparent parts are shown on white, as on the page (JPEG holds no transparency).
void onWhite(Image& image) {
  for (std::uint32_t& p : image.pixels) {
    std::uint32_t a = p >> 24;
    if (a == 255) continue;
    std::uint32_t fill = 255 - a;
    std::uint32_t r = ((p >> 16) & 0xFF) + fill, g = ((p >> 8) & 0xFF) + fill, b = (p & 0xFF) + fill;
    p = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
}

class DecodingSource : public PictureSource {
 public:
  bool render(const std::string& bytes, int size, std::string& jpeg, std::string& why) override {
    Image image;
    if (!decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), size,
                     size, image, why))
      return false;
    if (!isOpaque(image)) onWhite(image);
    unsigned long length = 0;
    unsigned char* data = encodeJpeg(image, 82, length);
    if (data == nullptr) {
      why = "the picture could not be encoded (out of memory)";
      return false;
    }
    try {
      jpeg.assign(reinterpret_cast<const char*>(data), length);
    } catch (...) {
      std::free(data);
      throw;
    }
    std::free(data);
    return true;
  }
};

}  // namespace

std::unique_ptr<PictureSource> makeDecodingSource() { return std::make_unique<DecodingSource>(); }

}  // namespace web
