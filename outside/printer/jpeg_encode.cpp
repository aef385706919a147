// Opaque pictures go into the PDF as JPEG: a photograph's thumbnail is a tenth of its size
// compressed without loss.

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <jpeglib.h>

#include "vellumoire/printer/jpeg_encode.h"

using vellumoire::Image;
using vellumoire::attachPageJpeg;
using vellumoire::encodeJpeg;
using vellumoire::isOpaque;

namespace {

// Compresses 32-bit pixels to JPEG in memory and can attach the result to the picture for later
// embedding. attachPageJpeg turns away pictures that are not opaque, then encodeJpeg checks the
// dimensions and has encodeInto drive libjpeg row by row. libjpeg reports a fatal error through
// onError, which jumps back into encodeInto, while a failed C++ allocation arrives as an
// exception; encodeJpeg turns both into a null result.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr info) {
  // base is the first member of ErrorManager, so the pointer libjpeg holds is also the address of
  // the whole struct. Moving base would break this cast.
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Lives on the heap, outside encodeInto's frame, so its values stay defined after the longjmp and
// the row vector is still destroyed by delete.
struct Work {
  jpeg_compress_struct info;
  ErrorManager errors;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<unsigned char> row;
  bool created = false;
};

// True on success; false when libjpeg failed. Throws std::bad_alloc.
bool encodeInto(Work& w, const Image& image, int quality) {
  // Must come before the first libjpeg call that can fail, since onError needs a filled jump
  // buffer. Keep locals with destructors out of the code below: a longjmp would skip them.
  if (setjmp(w.errors.jump) != 0) return false;
  jpeg_create_compress(&w.info);
  w.created = true;
  jpeg_mem_dest(&w.info, &w.buffer, &w.size);
  w.info.image_width = static_cast<JDIMENSION>(image.width);
  w.info.image_height = static_cast<JDIMENSION>(image.height);
  w.info.input_components = 3;
  w.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&w.info);
  jpeg_set_quality(&w.info, quality, TRUE);
  w.row.resize(static_cast<std::size_t>(image.width) * 3);
  jpeg_start_compress(&w.info, TRUE);
  const std::size_t perRow = static_cast<std::size_t>(image.stride) / 4;
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (w.info.next_scanline < w.info.image_height) {
    const std::uint32_t* p = &image.pixels[w.info.next_scanline * perRow];
    for (int x = 0; x < image.width; ++x) {
      // Alpha is dropped: 0xFF336699 is stored as 0x33, 0x66, 0x99.
      w.row[3 * static_cast<std::size_t>(x)] = static_cast<unsigned char>(p[x] >> 16);
      w.row[3 * static_cast<std::size_t>(x) + 1] = static_cast<unsigned char>(p[x] >> 8);
      w.row[3 * static_cast<std::size_t>(x) + 2] = static_cast<unsigned char>(p[x]);
    }
    JSAMPROW rows[1] = {w.row.data()};
    jpeg_write_scanlines(&w.info, rows, 1);
  }
  jpeg_finish_compress(&w.info);
  return true;
}

}  // namespace

// Stops at the first pixel whose alpha is below 255. It does not check the buffer, so pixels must
// cover stride times height. A picture without pixels counts as opaque.
bool vellumoire::isOpaque(const Image& image) {
  const std::size_t perRow = static_cast<std::size_t>(image.stride) / 4;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if ((image.pixels[static_cast<std::size_t>(y) * perRow + static_cast<std::size_t>(x)] >> 24) != 0xFF)
        return false;
  return true;
}

unsigned char* vellumoire::encodeJpeg(const Image& image, int quality, unsigned long& size) {
  size = 0;
  if (image.width <= 0 || image.height <= 0 || image.stride < image.width * 4 ||
      image.pixels.size() * 4 < static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(image.height))
    return nullptr;
  Work* w = new (std::nothrow) Work;
  if (w == nullptr) return nullptr;
  // Set before jpeg_create_compress, which keeps err but clears the rest of the struct.
  w->info.err = jpeg_std_error(&w->errors.base);
  w->errors.base.error_exit = onError;
  bool encoded = false;
  try {
    encoded = encodeInto(*w, image, quality);
  } catch (const std::bad_alloc&) {
    encoded = false;
  }
  if (w->created) jpeg_destroy_compress(&w->info);
  unsigned char* data = w->buffer;
  size = w->size;
  delete w;
  if (!encoded) {
    std::free(data);
    size = 0;
    return nullptr;
  }
  return data;
}

bool vellumoire::attachPageJpeg(Image& image) {
  // Dropped first, so that a failure below cannot leave JPEG data from earlier pixels.
  image.jpeg.reset();
  if (image.width <= 0 || image.height <= 0 || !isOpaque(image)) return false;
  unsigned long size = 0;
  unsigned char* data = encodeJpeg(image, PAGE_JPEG_QUALITY, size);
  if (data == nullptr) return false;
  try {
    image.jpeg = std::make_shared<const std::vector<unsigned char>>(data, data + size);
  } catch (const std::bad_alloc&) {
    image.jpeg.reset();  // the page compresses the pixels itself
  }
  std::free(data);
  return image.jpeg != nullptr;
}
