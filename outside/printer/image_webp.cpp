// WebP pictures through libwebp, scaled by libwebp while they are decoded, and turned upright
// after the EXIF orientation the file carries. Of an animation, the first frame is shown.

#include <algorithm>
#include <memory>
#include <new>

#include <webp/decode.h>
#include <webp/demux.h>

#include "outside/printer/image_decoders.h"

using vellumoire::Image;

namespace imaging {

namespace {

// Decodes one WebP picture into premultiplied 32-bit ARGB pixels. The demuxer supplies the EXIF
// orientation and the bytes of the first frame; where it cannot parse the data, the whole input
// goes to the decoder with orientation 1. planTarget then settles the size from the dimensions in
// the bitstream, libwebp scales to it while decoding, and the RGBA bytes are repacked before
// finish gets the picture and the target. A libwebp failure returns false with its reason in why.
struct DemuxFree {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};

const char* statusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "damaged data";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "a feature we do not read";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "the file is cut short";
    default: return "damaged data";
  }
}

bool fail(std::string& why, VP8StatusCode status) {
  why = std::string("the WebP picture cannot be decoded: ") + statusText(status);
  return false;
}

}  // namespace

bool decodeWebp(const DecodeRequest& request, Image& out, std::string& why) {
  const unsigned char* data = request.data;
  const std::size_t length = request.length;
  WebPData whole{data, length};
  std::unique_ptr<WebPDemuxer, DemuxFree> demux(WebPDemux(&whole));
  const std::uint8_t* bits = data;
  std::size_t bitsLength = length;
  int orientation = 1;
  WebPIterator frame{};
  bool haveFrame = false;
  if (demux != nullptr) {
    if ((WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG) != 0) {
      WebPChunkIterator chunk{};
      if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk))
        orientation = exifPayloadOrientation(chunk.chunk.bytes, chunk.chunk.size);
      WebPDemuxReleaseChunkIterator(&chunk);
    }
    // The first frame's own bitstream: a still picture's, or an animation's first.
    if (WebPDemuxGetFrame(demux.get(), 1, &frame)) {
      haveFrame = true;
      // This points into the caller's data, not a copy, so that data must stay in place until
      // WebPDecode returns.
      bits = frame.fragment.bytes;
      bitsLength = frame.fragment.size;
    }
  }
  // Declared after demux and so destroyed before it: the iterator is released while its demuxer
  // still exists, whichever return is taken.
  struct FrameRelease {
    WebPIterator* f;
    bool on;
    ~FrameRelease() {
      if (on) WebPDemuxReleaseIterator(f);
    }
  } release{&frame, haveFrame};

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return fail(why, VP8_STATUS_INVALID_PARAM);
  VP8StatusCode status = WebPGetFeatures(bits, bitsLength, &config.input);
  if (status != VP8_STATUS_OK) return fail(why, status);
  int width = config.input.width, height = config.input.height;
  Target target;
  if (!planTarget(request, width, height, orientation, MAX_PIXELS, target, why)) return false;
  const int wantW = target.width, wantH = target.height;
  if (wantW != width || wantH != height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = wantW;
    config.options.scaled_height = wantH;
  }
  // Holds the scaled size only: a target of 800 x 600 takes 800 * 600 * 4 = 1,920,000 bytes,
  // however large the source is.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(wantW) * static_cast<std::size_t>(wantH) * 4);
  config.output.colorspace = MODE_rgbA;  // premultiplied
  // libwebp writes into rgba without owning it, so WebPFreeDecBuffer leaves the vector's memory
  // alone.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = rgba.data();
  config.output.u.RGBA.stride = wantW * 4;
  config.output.u.RGBA.size = rgba.size();
  status = WebPDecode(bits, bitsLength, &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return fail(why, status);
  // The first write to out: a failure above leaves the caller's picture as it was.
  out.width = wantW;
  out.height = wantH;
  out.stride = wantW * 4;
  out.pixels.resize(static_cast<std::size_t>(wantW) * static_cast<std::size_t>(wantH));
  const std::uint8_t* s = rgba.data();
  for (std::uint32_t& p : out.pixels) {
    // Bytes R, G, B, A become one ARGB word: half-transparent red, 128, 0, 0, 128, gives
    // 0x80800000.
    p = (std::uint32_t{s[3]} << 24) | (std::uint32_t{s[0]} << 16) | (std::uint32_t{s[1]} << 8) | s[2];
    s += 4;
  }
  finish(out, target);
  return true;
}

}  // namespace imaging
