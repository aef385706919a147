// HEIF/HEIC (HEVC through libde265) and AVIF pictures through libheif; AV1, in whatever file,
// through the album's own libaom decoder (image_heif_av1.h). The primary picture is shown, or
// its embedded thumbnail when that is large enough for the size asked for, so that a small
// picture of a large photograph needs no full decode. Orientation: libheif applies the file's
// own rotation and mirroring; a file without them is turned after its EXIF orientation.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include <libheif/heif.h>

#include "outside/printer/decode_memory.h"
#include "outside/printer/image_decoders.h"
#include "outside/printer/heif_items.h"
#include "outside/printer/heif_planes.h"
#include "outside/printer/image_heif_av1.h"

using vellumoire::Image;
using vellumoire::ImageFormat;
using vellumoire::imageFormatName;

namespace imaging {

namespace {

constexpr std::size_t MAX_EXIF_BYTES = 1 << 20;
constexpr int MAX_THUMBNAILS = 8;
// Larger pictures are turned from their own planes into rows here (heif_planes.h).
constexpr long long PLANES_ABOVE_PIXELS = 16'000'000;

struct ContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFree {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageFree {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
using Picture = std::unique_ptr<heif_image, ImageFree>;

void initialiseOnce() {
  static const bool done = [] {
    heif_init(nullptr);
    // Should libheif refuse it, AV1 is decoded all the same, by the decoder libheif prefers.
    registerAv1Decoder();
    return true;
  }();
  (void)done;
}

std::uint64_t beU32(const unsigned char* p) {
  return (std::uint64_t{p[0]} << 24) | (std::uint64_t{p[1]} << 16) | (std::uint64_t{p[2]} << 8) | p[3];
}

// Finds the child box `type` in data[from, to); false when there is none. The box's content
// (after its header) is [contentFrom, contentTo).
bool findBox(const unsigned char* data, std::size_t from, std::size_t to, const char* type,
             std::size_t& contentFrom, std::size_t& contentTo) {
  std::size_t at = from;
  while (to - at >= 8) {
    std::uint64_t size = beU32(data + at);
    std::size_t header = 8;
    if (size == 1) {
      if (to - at < 16) return false;
      size = (beU32(data + at + 8) << 32) | beU32(data + at + 12);
      header = 16;
    } else if (size == 0) {
      size = to - at;
    }
    if (size < header || size > to - at) return false;
    if (std::memcmp(data + at + 4, type, 4) == 0) {
      contentFrom = at + header;
      contentTo = at + static_cast<std::size_t>(size);
      return true;
    }
    at += static_cast<std::size_t>(size);
  }
  return false;
}

// Whether the file's item properties hold a rotation or a mirroring (meta > iprp > ipco).
bool hasTransformations(const unsigned char* data, std::size_t length) {
  std::size_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0;
  if (!findBox(data, 0, length, "meta", a, b) || b - a < 4) return false;
  if (!findBox(data, a + 4, b, "iprp", c, d)) return false;  // meta is a full box
  if (!findBox(data, c, d, "ipco", e, f)) return false;
  return findBox(data, e, f, "irot", g, h) || findBox(data, e, f, "imir", g, h);
}

// The EXIF orientation of the picture: its "Exif" block starts with the offset of the TIFF
// header within the rest of the block.
int exifOrientationOf(heif_image_handle* handle) {
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1) return 1;
  std::size_t size = heif_image_handle_get_metadata_size(handle, id);
  if (size < 4 + 8 || size > MAX_EXIF_BYTES) return 1;
  std::vector<unsigned char> block(size);
  if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok) return 1;
  std::uint64_t offset = beU32(block.data());
  if (offset > size - 4) return 1;
  return exifPayloadOrientation(block.data() + 4 + offset, size - 4 - static_cast<std::size_t>(offset));
}

// The smallest embedded thumbnail at least wantW x wantH, or none.
Handle thumbnailFor(heif_image_handle* primary, int wantW, int wantH, heif_item_id& id) {
  heif_item_id ids[MAX_THUMBNAILS];
  int n = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids, MAX_THUMBNAILS);
  Handle best;
  long long bestPixels = 0;
  for (int i = 0; i < n; ++i) {
    heif_image_handle* t = nullptr;
    if (heif_image_handle_get_thumbnail(primary, ids[i], &t).code != heif_error_Ok) continue;
    Handle thumb(t);
    long long tw = heif_image_handle_get_width(t), th = heif_image_handle_get_height(t);
    if (tw < wantW || th < wantH || tw > MAX_SIDE || th > MAX_SIDE) continue;
    if (best == nullptr || tw * th < bestPixels) {
      bestPixels = tw * th;
      best = std::move(thumb);
      id = ids[i];
    }
  }
  return best;
}

bool fail(std::string& why, const char* kind, const heif_error& error) {
  why = std::string("the ") + kind + " picture cannot be decoded: " +
        (error.message != nullptr && error.message[0] != '\0' ? error.message : "damaged data");
  return false;
}

}  // namespace

bool decodeHeif(const DecodeRequest& request, Image& out, std::string& why) {
  const unsigned char* data = request.data;
  const std::size_t length = request.length;
  const char* kind = imageFormatName(request.format == ImageFormat::Avif ? ImageFormat::Avif : ImageFormat::Heif);
  initialiseOnce();
  Context context(heif_context_alloc());
  if (context == nullptr) {
    why = "out of memory";
    return false;
  }
  heif_context_set_maximum_image_size_limit(context.get(), MAX_HEIF_SIDE);
  // Tiles in this thread: the pictures are decoded one to a worker, on as many workers as
  // the machine has cores, and libheif would start threads of its own for every grid.
  heif_context_set_max_decoding_threads(context.get(), 0);
  heif_error error = heif_context_read_from_memory_without_copy(context.get(), data, length, nullptr);
  if (error.code != heif_error_Ok) return fail(why, kind, error);
  heif_image_handle* p = nullptr;
  error = heif_context_get_primary_image_handle(context.get(), &p);
  if (error.code != heif_error_Ok) return fail(why, kind, error);
  Handle primary(p);
  int width = heif_image_handle_get_width(p), height = heif_image_handle_get_height(p);
  int orientation = hasTransformations(data, length) ? 1 : exifOrientationOf(p);
  // The sizes wanted, in the picture's decoded (not yet EXIF-turned) orientation.
  Target target;
  if (!planTarget(request, width, height, orientation, MAX_HEIF_PIXELS, target, why)) return false;
  // A grid or overlay is made as large as its descriptor says, whatever the file declares.
  long long derivedWidth = 0, derivedHeight = 0;
  if (!derivedPicturesFit(data, length, MAX_HEIF_SIDE, MAX_HEIF_PIXELS, derivedWidth, derivedHeight)) {
    why = std::string("the ") + kind + " picture is too large (its grid of tiles makes " +
          std::to_string(derivedWidth) + " x " + std::to_string(derivedHeight) + " pixels; at most " +
          std::to_string(MAX_HEIF_PIXELS / 1'000'000) + " megapixels, " + std::to_string(MAX_HEIF_SIDE) +
          " on a side)";
    return false;
  }
  // libde265 makes its pictures at the size the stream's parameter sets say.
  if (!codedPicturesFit(data, length, MAX_HEIF_SIDE, MAX_HEIF_PIXELS, derivedWidth, derivedHeight)) {
    why = std::string("the ") + kind + " picture is too large (its coded stream makes " +
          std::to_string(derivedWidth) + " x " + std::to_string(derivedHeight) + " pixels; at most " +
          std::to_string(MAX_HEIF_PIXELS / 1'000'000) + " megapixels, " + std::to_string(MAX_HEIF_SIDE) +
          " on a side)";
    return false;
  }
  const int wantW = target.width, wantH = target.height;
  int thumbW = 0, thumbH = 0;
  fitStored(width, height, target.orientation, request.previewWidth, request.previewHeight, thumbW, thumbH);
  heif_item_id sourceId = 0;
  if (heif_context_get_primary_image_ID(context.get(), &sourceId).code != heif_error_Ok) sourceId = 0;
  Handle thumbnail = thumbnailFor(p, thumbW, thumbH, sourceId);
  heif_image_handle* source = thumbnail != nullptr ? thumbnail.get() : p;

  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (options == nullptr) {
    why = "out of memory";
    return false;
  }
  options->convert_hdr_to_8bit = 1;
  // Named for the picture's own stream; libheif picks the same decoder for the streams it
  // decodes on its own (alpha plane, grid tiles) by rank, and its usual decoder for other codecs.
  if (options->version >= 4) options->decoder_id = AV1_DECODER_ID;
  bool premultiplied = heif_image_handle_is_premultiplied_alpha(source) != 0;
  RowScaler scaler;
  // The decoder's own planes, in the sampling and depth they are coded in (libheif converts
  // to what it is asked for, and makes a whole second picture to do so), turned into rows
  // here; libheif's conversion to RGBA only for what is coded otherwise.
  heif_colorspace space = heif_colorspace_YCbCr;
  heif_chroma chroma = heif_chroma_undefined;
  switch (codedChroma(data, length, sourceId)) {
    case CodedChroma::Monochrome: space = heif_colorspace_monochrome, chroma = heif_chroma_monochrome; break;
    case CodedChroma::Chroma420: chroma = heif_chroma_420; break;
    case CodedChroma::Chroma422: chroma = heif_chroma_422; break;
    case CodedChroma::Chroma444: chroma = heif_chroma_444; break;
    case CodedChroma::Unknown: break;
  }
  heif_image* decoded = nullptr;
  Picture picture;
  // Only for large pictures, where it counts (426 MB against 276 MB at 63 megapixels): for
  // the others libheif's own conversion is the quicker. Pictures of more than 8 bits are
  // left to it as well: asked for their own sampling, libheif 1.15 holds more of them than
  // for RGBA (906 MB against 786 MB at 63 megapixels of 10 bits).
  const long long sourcePixels = static_cast<long long>(heif_image_handle_get_width(source)) *
                                 heif_image_handle_get_height(source);
  const bool deep = heif_image_handle_get_luma_bits_per_pixel(source) > 8 ||
                    heif_image_handle_get_chroma_bits_per_pixel(source) > 8;
  const bool byPlanes = sourcePixels > PLANES_ABOVE_PIXELS && chroma != heif_chroma_undefined && !deep;
  // What libheif 1.15 holds at its peak, a pixel: measured at 63 megapixels (786 MB in 10 bits,
  // 276 MB in 8 bits by planes, 426 MB in 8 bits through its RGBA) and 12 (91 MB).
  const DecodeMemoryShare share(sourcePixels * (deep ? 13 : byPlanes ? 5 : 8));
  if (byPlanes) {
    error = heif_decode_image(source, &decoded, space, chroma, options.get());
    if (error.code != heif_error_Ok) return fail(why, kind, error);
    picture.reset(decoded);
    const int pw = heif_image_get_width(decoded, heif_channel_Y), ph = heif_image_get_height(decoded, heif_channel_Y);
    if (pw > 0 && ph > 0 && pw <= MAX_SIDE && ph <= MAX_SIDE) {
      scaler.start(pw, ph, std::min(wantW, pw), std::min(wantH, ph), out);
      if (planeRows(decoded, premultiplied, scaler)) {
        scaler.end();
        finish(out, target);
        return true;
      }
    }
    picture.reset();
    out = Image();
  }
  decoded = nullptr;
  error = heif_decode_image(source, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                            options.get());
  if (error.code != heif_error_Ok) return fail(why, kind, error);
  picture.reset(decoded);
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  int dw = heif_image_get_width(decoded, heif_channel_interleaved);
  int dh = heif_image_get_height(decoded, heif_channel_interleaved);
  if (plane == nullptr || dw <= 0 || dh <= 0 || dw > MAX_SIDE || dh > MAX_SIDE || stride < dw * 4) {
    why = std::string("the ") + kind + " picture has an unexpected layout";
    return false;
  }
  scaler.start(dw, dh, std::min(wantW, dw), std::min(wantH, dh), out);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(dw));
  for (int y = 0; y < dh; ++y) {
    const std::uint8_t* s = plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    for (int x = 0; x < dw; ++x, s += 4) {
      unsigned a = s[3];
      row[static_cast<std::size_t>(x)] =
          premultiplied ? (std::uint32_t{a} << 24) | (std::uint32_t{std::min<unsigned>(s[0], a)} << 16) |
                              (std::uint32_t{std::min<unsigned>(s[1], a)} << 8) | std::min<unsigned>(s[2], a)
                        : argb(s[0], s[1], s[2], a);
    }
    scaler.addRow(row.data());
  }
  scaler.end();
  finish(out, target);
  return true;
}

}  // namespace imaging
