// PNG pictures through libpng, scaled down row by row as they are decoded (interlaced ones,
// which come in passes, are decoded whole first and limited in size).

#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

#include "outside/printer/image_decoders.h"

using vellumoire::Image;

namespace imaging {

namespace {

constexpr png_alloc_size_t MAX_CHUNK_BYTES = 8u << 20;  // any chunk libpng keeps

// The bytes are borrowed. at never passes length, since onRead checks before it advances, so
// length - at cannot wrap.
struct Input {
  const unsigned char* data;
  std::size_t length;
  std::size_t at;
};

// The buffers live here and not in decodeInto's frame, because a longjmp out of libpng would skip
// their destructors.
struct Work {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Input input{};
  char message[160] = {};
  std::vector<unsigned char> samples;
  std::vector<png_bytep> rows;
  std::vector<std::uint32_t> row;
  RowScaler scaler;
};

// libpng forbids an error handler to return. The text is copied before the jump, as it may lie in
// a stack frame that the jump abandons.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
  Work* w = static_cast<Work*>(png_get_error_ptr(png));
  std::snprintf(w->message, sizeof w->message, "%s", message != nullptr ? message : "error");
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep out, png_size_t n) {
  Input* in = static_cast<Input*>(png_get_io_ptr(png));
  if (n > in->length - in->at) png_error(png, "the file is cut short");
  std::memcpy(out, in->data + in->at, n);
  in->at += n;
}

void toArgb(const unsigned char* rgba, int width, std::uint32_t* out) {
  for (int x = 0; x < width; ++x, rgba += 4) out[x] = argb(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// A libpng error's message is in w.message; a refusal's reason in why.
DecodeStep decodeInto(Work& w, const DecodeRequest& request, Image& out, std::string& why) {
  if (setjmp(png_jmpbuf(w.png)) != 0) return DecodeStep::LibraryError;
  png_set_user_limits(w.png, MAX_SIDE, MAX_SIDE);
  png_set_chunk_malloc_max(w.png, MAX_CHUNK_BYTES);
  // The chunks libpng would read whole into memory, none of which a picture needs here (the
  // cache's texts are read on their own): skipped as they come, so that a chunk that claims
  // gigabytes costs nothing (libpng takes a chunk too large for its limit as a warning and
  // reads it all the same).
  static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";
  png_set_keep_unknown_chunks(w.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(w.png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 6);
  png_set_read_fn(w.png, &w.input, onRead);
  png_read_info(w.png, w.info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(w.png, w.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  Target target;
  if (!planTarget(request, width, height, 1, interlace != PNG_INTERLACE_NONE ? MAX_WHOLE_PIXELS : MAX_PIXELS,
                  target, why))
    return DecodeStep::Refused;
  bool transparency = png_get_valid(w.png, w.info, PNG_INFO_tRNS) != 0;
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(w.png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(w.png);
  if (transparency) png_set_tRNS_to_alpha(w.png);
  if (depth == 16) png_set_strip_16(w.png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(w.png);
  if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !transparency)
    png_set_filler(w.png, 0xFF, PNG_FILLER_AFTER);
  int passes = png_set_interlace_handling(w.png);
  png_read_update_info(w.png, w.info);
  const int iw = static_cast<int>(width), ih = static_cast<int>(height);
  if (png_get_rowbytes(w.png, w.info) != static_cast<std::size_t>(iw) * 4) {
    why = "the PNG picture has an unexpected layout";
    return DecodeStep::Refused;
  }
  w.row.resize(static_cast<std::size_t>(iw));
  w.scaler.start(iw, ih, target.width, target.height, out);
  if (passes <= 1) {
    w.samples.resize(static_cast<std::size_t>(iw) * 4);
    for (int y = 0; y < ih; ++y) {
      png_read_row(w.png, w.samples.data(), nullptr);
      toArgb(w.samples.data(), iw, w.row.data());
      w.scaler.addRow(w.row.data());
    }
  } else {
    w.samples.resize(static_cast<std::size_t>(iw) * 4 * static_cast<std::size_t>(ih));
    w.rows.resize(static_cast<std::size_t>(ih));
    for (int y = 0; y < ih; ++y)
      w.rows[static_cast<std::size_t>(y)] = w.samples.data() + static_cast<std::size_t>(y) * iw * 4;
    png_read_image(w.png, w.rows.data());
    for (int y = 0; y < ih; ++y) {
      toArgb(w.rows[static_cast<std::size_t>(y)], iw, w.row.data());
      w.scaler.addRow(w.row.data());
    }
  }
  w.scaler.end();
  return DecodeStep::Decoded;
}

}  // namespace

bool decodePng(const DecodeRequest& request, Image& out, std::string& why) {
  Work* w = new (std::nothrow) Work;
  if (w == nullptr) {
    why = "out of memory";
    return false;
  }
  w->input = Input{request.data, request.length, 0};
  w->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, w, onError, onWarning);
  if (w->png != nullptr) w->info = png_create_info_struct(w->png);
  DecodeStep result = DecodeStep::Refused;
  if (w->png == nullptr || w->info == nullptr) {
    why = "out of memory";
  } else {
    try {
      result = decodeInto(*w, request, out, why);
    } catch (const std::bad_alloc&) {
      result = DecodeStep::Refused;
      why = "out of memory";
    }
  }
  if (result == DecodeStep::LibraryError)
    why = std::string("the PNG picture cannot be decoded: ") + w->message;
  png_destroy_read_struct(w->png != nullptr ? &w->png : nullptr, w->info != nullptr ? &w->info : nullptr,
                          nullptr);
  delete w;
  if (result != DecodeStep::Decoded) out = Image();
  return result == DecodeStep::Decoded;
}

}  // namespace imaging
