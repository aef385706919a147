// PNG files of thumbnails: written through libpng, their texts read by walking the chunks.

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include <png.h>

#include "outside/printer/thumbnail_png.h"

using vellumoire::Image;

namespace thumbnails {

namespace {

// Lives on encodePng's stack and reaches onWrite as libpng's io pointer, so it has to outlast
// every write.
struct Output {
  std::string* bytes;
  bool failed = false;
};

// libpng requires that an error handler does not return; this one jumps to the setjmp in
// writeWith, which then sees the value 1.
[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

void onWrite(png_structp png, png_bytep data, png_size_t n) {
  Output* out = static_cast<Output*>(png_get_io_ptr(png));
  // A C++ exception must not unwind through libpng's C frames, so it is caught here and becomes a
  // libpng error.
  try {
    out->bytes->append(reinterpret_cast<const char*>(data), n);
  } catch (const std::bad_alloc&) {
    out->failed = true;
    png_error(png, "out of memory");
  }
}
void onFlush(png_structp) {}

// Straight 8-bit RGBA rows of a premultiplied ARGB picture.
std::vector<unsigned char> straightRgba(const Image& image) {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  unsigned char* d = rgba.data();
  for (int y = 0; y < image.height; ++y) {
    // The stride counts bytes and the pixels are 32-bit words, hence the division by 4; any
    // padding at a row's end is skipped.
    const std::uint32_t* row = &image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.stride / 4)];
    for (int x = 0; x < image.width; ++x, d += 4) {
      std::uint32_t p = row[x];
      unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Undoes the multiplication, rounding to nearest: alpha 128 with red 64 gives (16320 + 64) /
      // 128 = 128. A colour above its alpha would pass 255 and is capped. Alpha 0 has nothing to
      // divide by, and 255 changes nothing.
      if (a != 255 && a != 0) {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      }
      d[0] = static_cast<unsigned char>(r);
      d[1] = static_cast<unsigned char>(g);
      d[2] = static_cast<unsigned char>(b);
      d[3] = static_cast<unsigned char>(a);
    }
  }
  return rgba;
}

// libpng's part, in a frame that holds nothing to destroy when it jumps back.
bool writeWith(png_structp png, png_infop info, const Image& image, const std::vector<png_text>& texts,
               const std::vector<png_bytep>& rows, bool fast) {
  // Must precede the libpng calls below: an error in any of them resumes here with a non-zero
  // value.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Set before png_write_info, so that the texts land ahead of the pixels, where pngTexts looks
  // for them.
  if (!texts.empty()) png_set_text(png, info, const_cast<png_textp>(texts.data()), static_cast<int>(texts.size()));
  if (fast) {
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  return true;
}

// Big-endian whatever the machine's order, and without alignment needs: bytes 0, 0, 1, 2 give 258.
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool encodePng(const Image& image, const std::map<std::string, std::string>& texts, bool fast,
               std::string& out) {
  // A refusal here leaves `out` untouched; later failures leave it empty.
  if (image.width <= 0 || image.height <= 0 || image.stride < image.width * 4) return false;
  try {
    out.clear();
    std::vector<unsigned char> rgba = straightRgba(image);
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    // The rows point into `rgba`, which must not be resized or destroyed before writeWith returns.
    for (int y = 0; y < image.height; ++y)
      rows[static_cast<std::size_t>(y)] = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4;
    std::vector<png_text> chunks;
    for (const auto& [key, value] : texts) {
      png_text t{};
      t.compression = PNG_TEXT_COMPRESSION_NONE;
      // Key and text are borrowed from the map, not copied here.
      t.key = const_cast<char*>(key.c_str());
      t.text = const_cast<char*>(value.c_str());
      t.text_length = value.size();
      chunks.push_back(t);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    Output output{&out};
    bool ok = info != nullptr;
    if (ok) {
      png_set_write_fn(png, &output, onWrite, onFlush);
      ok = writeWith(png, info, image, chunks, rows, fast) && !output.failed;
    }
    // Reached after a libpng error too, since writeWith returns normally after the jump.
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // Drops the part of the file already appended before the error.
    if (!ok) out.clear();
    return ok;
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
}

bool pngTexts(const std::string& png, std::map<std::string, std::string>& texts) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  texts.clear();
  const unsigned char* data = reinterpret_cast<const unsigned char*>(png.data());
  std::size_t length = png.size(), at = 8;
  if (length < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  try {
    // Length, type and checksum take 12 bytes around each body. `at` never passes `length`, so the
    // unsigned subtraction cannot wrap.
    while (length - at >= 12) {
      std::uint32_t size = be32(data + at);
      const unsigned char* type = data + at + 4;
      // Compared by subtraction so that a huge size cannot overflow: with 40 bytes and `at` 8, a
      // body may have at most 20.
      if (size > length - at - 12) return false;
      const char* body = reinterpret_cast<const char*>(data + at + 8);
      if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return true;
      if (std::memcmp(type, "tEXt", 4) == 0) {
        const char* nul = static_cast<const char*>(std::memchr(body, '\0', size));
        // A repeated keyword keeps its last text; a chunk without the separator is skipped.
        if (nul != nullptr) texts[std::string(body, nul)] = std::string(nul + 1, body + size);
      } else if (std::memcmp(type, "iTXt", 4) == 0) {
        // keyword \0 compressed-flag method language \0 translated-keyword \0 text
        const char* end = body + size;
        const char* nul = static_cast<const char*>(std::memchr(body, '\0', size));
        // Three bytes from the separator on guarantee that flag and method exist and that
        // `language` is at most `end`.
        if (nul != nullptr && end - nul >= 3 && nul[1] == 0) {
          const char* language = nul + 3;
          const char* l = static_cast<const char*>(std::memchr(language, '\0', static_cast<std::size_t>(end - language)));
          const char* t = l != nullptr ? static_cast<const char*>(std::memchr(l + 1, '\0', static_cast<std::size_t>(end - l - 1))) : nullptr;
          if (t != nullptr) texts[std::string(body, nul)] = std::string(t + 1, end);
        }
      }
      // The checksum is stepped over, not verified: a body of 5 bytes advances 17.
      at += 12 + static_cast<std::size_t>(size);
    }
  } catch (const std::bad_alloc&) {
    texts.clear();
    return false;
  }
  return false;  // no pixels
}

}  // namespace thumbnails
