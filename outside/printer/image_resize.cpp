// Scaling a decoded picture to a size with cairo's good filter (pixman's box-weighted
// convolution when scaling down), the last step of every thumbnail.

#include <cairo.h>

#include "outside/printer/image_decoders.h"

using vellumoire::Image;

namespace imaging {

// Draws the source through cairo into a new pixel buffer and hands that over only when cairo
// reports success, so a failure leaves the output as it was and the output may be the source
// itself. resizeToFit relies on this: it takes the size from fitSize and passes its image as both.
// Pixels reach cairo unconverted, which ties both strides to cairo's ARGB32 layout.
bool resizeImage(const Image& source, int width, int height, Image& out) {
  if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0 ||
      source.stride != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, source.width) ||
      cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != width * 4)
    return false;
  Image result;
  result.damage = source.damage;  // the scaled picture is as damaged as its source
  result.width = width;
  result.height = height;
  result.stride = width * 4;
  result.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
  // cairo only reads the source surface.
  unsigned char* from = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(source.pixels.data()));
  cairo_surface_t* in = cairo_image_surface_create_for_data(from, CAIRO_FORMAT_ARGB32, source.width,
                                                            source.height, source.stride);
  cairo_surface_t* to = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(result.pixels.data()), CAIRO_FORMAT_ARGB32, width, height, result.stride);
  bool ok = cairo_surface_status(in) == CAIRO_STATUS_SUCCESS && cairo_surface_status(to) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_t* cr = cairo_create(to);
    // The scale has to come before the source is set, because cairo fixes a source to the user
    // space of that moment; in the other order the picture would be drawn unscaled.
    cairo_scale(cr, static_cast<double>(width) / source.width, static_cast<double>(height) / source.height);
    cairo_set_source_surface(cr, in, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);  // no darkened edges
    // SOURCE replaces the zeroed pixels, alpha included, instead of blending with them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(to);
  }
  cairo_surface_destroy(to);
  cairo_surface_destroy(in);
  if (ok) out = std::move(result);
  return ok;
}

bool resizeToFit(Image& image, int maxWidth, int maxHeight) {
  int w = 0, h = 0;
  fitSize(image.width, image.height, maxWidth, maxHeight, w, h);
  // fitSize does not enlarge, so a picture already within the limits stays as it is, without a
  // copy.
  if (w == image.width && h == image.height) return true;
  return resizeImage(image, w, h, image);
}

}  // namespace imaging
