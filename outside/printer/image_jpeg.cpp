// JPEG pictures through libjpeg, scaled down while they are decoded (libjpeg's own scaling by
// 1/2, 1/4 or 1/8, then the box filter) and turned upright after their EXIF orientation.

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>

#include "outside/printer/image_decoders.h"

using vellumoire::Image;

namespace imaging {

namespace {

constexpr int MAX_SCANS = 500;                  // a progressive picture has about ten
constexpr long MAX_DECODER_MEMORY = 256L << 20;  // progressive pictures are held whole

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  char warning[JMSG_LENGTH_MAX];  // the first warning: data the decoder found damaged
};

[[noreturn]] void onError(j_common_ptr info) {
  ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (damaged data) are not printed; the first is kept to say the picture is damaged.
void onMessage(j_common_ptr info, int level) {
  ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
  if (level < 0 && errors->warning[0] == '\0') (*info->err->format_message)(info, errors->warning);
}

// A damaged progressive picture can claim any number of scans; each one costs a pass over the
// whole picture.
void onProgress(j_common_ptr info) {
  if (info->is_decompressor) {
    j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > MAX_SCANS) {
      ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
      std::snprintf(errors->message, sizeof errors->message, "too many scans");
      std::longjmp(errors->jump, 1);
    }
  }
}

// What the decoder works with. It lives in decodeJpeg's frame, so that nothing in the frame
// that longjmp returns to needs destroying.
struct Work {
  jpeg_decompress_struct info;
  ErrorManager errors;
  jpeg_progress_mgr progress;
  std::vector<unsigned char> samples;
  std::vector<std::uint32_t> row;
  RowScaler scaler;
  Target target;
  bool created = false;
};

// A libjpeg error's message is in errors.message; a refused size's reason in why. Throws
// std::bad_alloc.
DecodeStep decodeInto(Work& w, const DecodeRequest& request, Image& out, std::string& why) {
  if (setjmp(w.errors.jump) != 0) return DecodeStep::LibraryError;
  jpeg_create_decompress(&w.info);
  w.created = true;
  w.info.mem->max_memory_to_use = MAX_DECODER_MEMORY;
  w.progress.progress_monitor = onProgress;
  w.info.progress = &w.progress;
  jpeg_mem_src(&w.info, request.data, static_cast<unsigned long>(request.length));
  jpeg_save_markers(&w.info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&w.info, TRUE);
  int orientation = 1;
  for (jpeg_saved_marker_ptr m = w.info.marker_list; m != nullptr && orientation == 1; m = m->next)
    if (m->marker == JPEG_APP0 + 1) orientation = exifOrientation(m->data, m->data_length);
  long long width = w.info.image_width, height = w.info.image_height;
  if (!planTarget(request, width, height, orientation, MAX_PIXELS, w.target, why)) return DecodeStep::Refused;
  const int wantW = w.target.width, wantH = w.target.height;
  unsigned denominator = 1;
  while (denominator < 8 && width / (denominator * 2) >= wantW && height / (denominator * 2) >= wantH)
    denominator *= 2;
  w.info.scale_num = 1;
  w.info.scale_denom = denominator;
  bool cmyk = w.info.jpeg_color_space == JCS_CMYK || w.info.jpeg_color_space == JCS_YCCK;
  w.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  w.info.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&w.info);
  int ow = static_cast<int>(w.info.output_width), oh = static_cast<int>(w.info.output_height);
  int channels = w.info.output_components;
  if (ow <= 0 || oh <= 0 || (channels != 3 && channels != 4)) {
    why = "the JPEG picture has an unexpected layout";
    return DecodeStep::Refused;
  }
  w.samples.resize(static_cast<std::size_t>(ow) * static_cast<std::size_t>(channels));
  w.row.resize(static_cast<std::size_t>(ow));
  w.scaler.start(ow, oh, std::min(wantW, ow), std::min(wantH, oh), out);
  bool inverted = cmyk && w.info.saw_Adobe_marker;  // Adobe writes CMYK inverted
  while (w.info.output_scanline < w.info.output_height) {
    JSAMPROW rows[1] = {w.samples.data()};
    if (jpeg_read_scanlines(&w.info, rows, 1) != 1) break;
    const unsigned char* s = w.samples.data();
    for (int x = 0; x < ow; ++x, s += channels) {
      if (channels == 3) {
        w.row[static_cast<std::size_t>(x)] = argb(s[0], s[1], s[2]);
      } else {
        unsigned c = s[0], m = s[1], y = s[2], k = s[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        w.row[static_cast<std::size_t>(x)] = argb(c * k / 255, m * k / 255, y * k / 255);
      }
    }
    w.scaler.addRow(w.row.data());
  }
  w.scaler.end();
  jpeg_finish_decompress(&w.info);
  return DecodeStep::Decoded;
}

}  // namespace

bool decodeJpeg(const DecodeRequest& request, Image& out, std::string& why) {
  Work* w = new (std::nothrow) Work;
  if (w == nullptr) {
    why = "out of memory";
    return false;
  }
  w->info.err = jpeg_std_error(&w->errors.base);
  w->errors.base.error_exit = onError;
  w->errors.base.emit_message = onMessage;
  w->errors.message[0] = '\0';
  w->errors.warning[0] = '\0';
  DecodeStep result = DecodeStep::LibraryError;
  try {
    result = decodeInto(*w, request, out, why);
  } catch (const std::bad_alloc&) {
    result = DecodeStep::Refused;
    why = "out of memory";
  }
  if (result == DecodeStep::LibraryError)
    why = std::string("the JPEG picture cannot be decoded: ") + w->errors.message;
  Target target = w->target;
  std::string damage;
  try {
    if (w->errors.warning[0] != '\0') damage = std::string("the JPEG picture is damaged: ") + w->errors.warning;
  } catch (const std::bad_alloc&) {
    // Said without its words: the pixels are what was asked for.
  }
  if (w->created) jpeg_destroy_decompress(&w->info);
  delete w;
  if (result != DecodeStep::Decoded) {
    out = Image();
    return false;
  }
  finish(out, target);
  out.damage.swap(damage);
  return true;
}

}  // namespace imaging
