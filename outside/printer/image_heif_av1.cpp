// libheif's decoder plugin for AV1 over libaom (see image_heif_av1.h). libheif hands the plugin the
// item's configuration OBUs and its data, then asks for one picture, which the plugin returns
// as YCbCr (or monochrome) planes with the colour description of the stream.

#include "outside/printer/image_heif_av1.h"

#include <aom/aom_decoder.h>
#include <aom/aomdx.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>


namespace imaging {

namespace {

// Above every AV1 decoder libheif brings (libdav1d ranks itself 150, libaom 100).
constexpr int PRIORITY = 1000;

struct Decoder {
  std::vector<unsigned char> data;
};

heif_error ok() { return {heif_error_Ok, heif_suberror_Unspecified, "Success"}; }
heif_error failed(heif_error_code code, heif_suberror_code sub, const char* message) {
  return {code, sub, message};
}
heif_error outOfMemory() {
  return failed(heif_error_Memory_allocation_error, heif_suberror_Unspecified, "out of memory");
}

const char* pluginName() { return "AV1 through libaom"; }
void nothing() {}
int supports(heif_compression_format format) { return format == heif_compression_AV1 ? PRIORITY : 0; }

heif_error newDecoder(void** out) {
  *out = new (std::nothrow) Decoder;
  return *out != nullptr ? ok() : outOfMemory();
}

void freeDecoder(void* decoder) { delete static_cast<Decoder*>(decoder); }

heif_error pushData(void* decoder, const void* data, std::size_t size) {
  auto& held = static_cast<Decoder*>(decoder)->data;
  const auto* bytes = static_cast<const unsigned char*>(data);
  try {
    held.insert(held.end(), bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
  return ok();
}

// Damaged data is refused in any case; strictness changes nothing here.
void setStrict(void*, int) {}

struct Codec {
  aom_codec_ctx_t context{};
  bool open = false;
  ~Codec() {
    if (open) aom_codec_destroy(&context);
  }
};

struct ImageRelease {
  void operator()(heif_image* image) const { heif_image_release(image); }
};

// libaom stores the stream's 8-bit colour code points in fields of enum types as they come,
// also the values the enums do not name: read as numbers, never as the enums.
template <class Enum>
std::uint16_t codePoint(const Enum& field) {
  std::underlying_type_t<Enum> value;
  std::memcpy(&value, &field, sizeof value);
  return static_cast<std::uint16_t>(value);
}

void describeColours(const aom_image_t& frame, heif_image* image) {
  heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
  if (nclx == nullptr) return;  // libheif then uses the file's description or its default
  // A value libheif does not know leaves that field unspecified.
  heif_nclx_color_profile_set_color_primaries(nclx, codePoint(frame.cp));
  heif_nclx_color_profile_set_transfer_characteristics(nclx, codePoint(frame.tc));
  heif_nclx_color_profile_set_matrix_coefficients(nclx, codePoint(frame.mc));
  nclx->full_range_flag = codePoint(frame.range) == AOM_CR_FULL_RANGE ? 1 : 0;
  heif_image_set_nclx_color_profile(image, nclx);
  heif_nclx_color_profile_free(nclx);
}

// The decoded frame as libheif's planes: the stored samples as they are, 8-bit ones in bytes
// (libaom may hold them in 16-bit words), deeper ones in 16-bit words.
heif_error toHeifImage(const aom_image_t& frame, heif_image** out) {
  const bool words = (frame.fmt & AOM_IMG_FMT_HIGHBITDEPTH) != 0;
  heif_chroma chroma;
  switch (frame.fmt & ~AOM_IMG_FMT_HIGHBITDEPTH) {
    case AOM_IMG_FMT_I420: chroma = heif_chroma_420; break;
    case AOM_IMG_FMT_I422: chroma = heif_chroma_422; break;
    case AOM_IMG_FMT_I444: chroma = heif_chroma_444; break;
    default:
      return failed(heif_error_Decoder_plugin_error, heif_suberror_Unsupported_image_type,
                    "the AV1 picture has an unknown sample layout");
  }
  const int depth = static_cast<int>(frame.bit_depth);
  if ((depth != 8 && depth != 10 && depth != 12) || (depth > 8 && !words))
    return failed(heif_error_Decoder_plugin_error, heif_suberror_Unsupported_bit_depth,
                  "the AV1 picture has an unknown sample depth");
  if (frame.d_w == 0 || frame.d_h == 0 || frame.d_w > static_cast<unsigned>(MAX_HEIF_SIDE) ||
      frame.d_h > static_cast<unsigned>(MAX_HEIF_SIDE) || frame.x_chroma_shift > 1 || frame.y_chroma_shift > 1)
    return failed(heif_error_Decoder_plugin_error, heif_suberror_Invalid_image_size,
                  "the AV1 picture has an impossible size");
  const int width = static_cast<int>(frame.d_w), height = static_cast<int>(frame.d_h);
  const bool grey = frame.monochrome != 0;

  heif_image* created = nullptr;
  if (heif_image_create(width, height, grey ? heif_colorspace_monochrome : heif_colorspace_YCbCr,
                        grey ? heif_chroma_monochrome : chroma, &created)
              .code != heif_error_Ok ||
      created == nullptr)
    return outOfMemory();
  std::unique_ptr<heif_image, ImageRelease> image(created);
  describeColours(frame, created);

  const heif_channel channels[3] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
  const std::size_t sourceBytes = words ? 2 : 1, targetBytes = depth > 8 ? 2 : 1;
  for (int c = 0; c < (grey ? 1 : 3); ++c) {
    const unsigned xShift = c == 0 ? 0 : frame.x_chroma_shift, yShift = c == 0 ? 0 : frame.y_chroma_shift;
    const int w = static_cast<int>((frame.d_w + xShift) >> xShift), h = static_cast<int>((frame.d_h + yShift) >> yShift);
    if (frame.planes[c] == nullptr || frame.stride[c] < 0 ||
        static_cast<std::size_t>(frame.stride[c]) < static_cast<std::size_t>(w) * sourceBytes)
      return failed(heif_error_Decoder_plugin_error, heif_suberror_Unspecified,
                    "the AV1 decoder returned an unexpected layout");
    if (heif_image_add_plane(created, channels[c], w, h, depth).code != heif_error_Ok) return outOfMemory();
    int targetStride = 0;
    std::uint8_t* target = heif_image_get_plane(created, channels[c], &targetStride);
    if (target == nullptr || targetStride < 0 ||
        static_cast<std::size_t>(targetStride) < static_cast<std::size_t>(w) * targetBytes)
      return outOfMemory();
    for (int y = 0; y < h; ++y) {
      const unsigned char* from = frame.planes[c] + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.stride[c]);
      std::uint8_t* to = target + static_cast<std::size_t>(y) * static_cast<std::size_t>(targetStride);
      if (sourceBytes == targetBytes) {
        std::memcpy(to, from, static_cast<std::size_t>(w) * targetBytes);
      } else {  // 8-bit samples held in words: the low byte of each
        for (int x = 0; x < w; ++x) {
          std::uint16_t sample;
          std::memcpy(&sample, from + 2 * static_cast<std::size_t>(x), 2);
          to[x] = static_cast<std::uint8_t>(sample);
        }
      }
    }
  }
  *out = image.release();
  return ok();
}

heif_error decodeImage(void* decoder, heif_image** out) {
  *out = nullptr;
  const auto& data = static_cast<Decoder*>(decoder)->data;
  if (data.empty())
    return failed(heif_error_Decoder_plugin_error, heif_suberror_No_item_data, "the AV1 picture has no data");
  aom_codec_iface_t* av1 = aom_codec_av1_dx();
  // The largest frame the stream's sequence header allows, before libaom allocates for it.
  aom_codec_stream_info_t info{};
  if (aom_codec_peek_stream_info(av1, data.data(), data.size(), &info) == AOM_CODEC_OK &&
      (info.w > static_cast<unsigned>(MAX_HEIF_SIDE) || info.h > static_cast<unsigned>(MAX_HEIF_SIDE) ||
       static_cast<long long>(info.w) * info.h > MAX_HEIF_PIXELS))
    return failed(heif_error_Memory_allocation_error, heif_suberror_Security_limit_exceeded,
                  "the AV1 stream claims a frame too large");
  Codec codec;
  aom_codec_dec_cfg_t config{};
  config.threads = 1;
  config.allow_lowbitdepth = 1;
  if (aom_codec_dec_init(&codec.context, av1, &config, 0) != AOM_CODEC_OK) return outOfMemory();
  codec.open = true;
  if (aom_codec_decode(&codec.context, data.data(), data.size(), nullptr) != AOM_CODEC_OK)
    return failed(heif_error_Decoder_plugin_error, heif_suberror_Unspecified, "the AV1 stream is damaged");
  aom_codec_iter_t iterator = nullptr;
  const aom_image_t* frame = aom_codec_get_frame(&codec.context, &iterator);
  if (frame == nullptr)
    return failed(heif_error_Decoder_plugin_error, heif_suberror_Unspecified, "the AV1 stream holds no picture");
  return toHeifImage(*frame, out);
}

const heif_decoder_plugin PLUGIN = {
    .plugin_api_version = 3,
    .get_plugin_name = pluginName,
    .init_plugin = nothing,
    .deinit_plugin = nothing,
    .does_support_format = supports,
    .new_decoder = newDecoder,
    .free_decoder = freeDecoder,
    .push_data = pushData,
    .decode_image = decodeImage,
    .set_strict_decoding = setStrict,
    .id_name = AV1_DECODER_ID,
};

}  // namespace

bool registerAv1Decoder() { return heif_register_decoder_plugin(&PLUGIN).code == heif_error_Ok; }

}  // namespace imaging
