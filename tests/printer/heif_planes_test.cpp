// Large HEIF pictures are turned from their own planes into rows by the album, not by
// libheif: the colours are libheif's own, whatever the sampling or alpha; deeper pictures are
// left to libheif.

#include <gtest/gtest.h>

#include <libheif/heif.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "outside/printer/heif_items.h"
#include "outside/printer/heif_planes.h"
#include "tests/printer/encoded_pictures.h"

using vellumoire::Image;

namespace {

// A grey PNG of a gradient: heif-enc codes it as a monochrome picture.
std::vector<unsigned char> greyPng(int w, int h) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so a failed write ends with an empty
  // vector instead of a half-written PNG.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // libpng hands over the encoded bytes in pieces; the pointer to `out` given here comes back
  // through png_get_io_ptr, and each piece is appended. The flush callback is empty because the
  // vector holds everything at once.
  png_set_write_fn(png, &out, [](png_structp p, png_bytep d, png_size_t n) {
    auto* o = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
    o->insert(o->end(), d, d + n);
  }, [](png_structp) {});
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    // The cast keeps the low eight bits, so the gradient wraps: in row 0, x = 85 gives 255 and x =
    // 86 gives 258, stored as 2.
    for (int x = 0; x < w; ++x) row[static_cast<std::size_t>(x)] = static_cast<unsigned char>(x * 3 + y * 2);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Owns the libheif objects of one case. A failing ASSERT returns from the test at once, and the
// destructor still releases what was decoded so far; pointers not yet filled stay null.
struct HeifFree {
  heif_context* context = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image *rgba = nullptr, *planes = nullptr;
  ~HeifFree() {
    heif_image_release(rgba);
    heif_image_release(planes);
    heif_image_handle_release(handle);
    heif_context_free(context);
  }
};

// Each file is decoded twice by libheif: to RGBA as the reference, and to planes in the sampling
// it was coded with. The planes go through planeRows and the scaler into an Image, which is then
// compared with the reference channel by channel.
TEST(HeifPlanes, ColoursAreLibheifsOwnInEverySampling) {
  auto photo = encoded::orientedJpeg(96, 64, 1);
  // An alpha of 100 is neither clear nor opaque, so a mistake in applying alpha shows up in the
  // colours.
  auto alphaPng = pictures::pngOf(pictures::quarters(96, 64), 96, 64, false, 100);
  struct Case {
    const char* what;
    std::vector<unsigned char> file;
  } cases[] = {
      {"HEIC 4:2:0", encoded::encodeFile("heif-enc -q 60 IN -o OUT", "in.jpg", photo, "out.heic")},
      {"HEIC 4:2:2", encoded::encodeFile("heif-enc -q 60 -p chroma=422 IN -o OUT", "in.jpg", photo, "out.heic")},
      {"HEIC 4:4:4", encoded::encodeFile("heif-enc -q 60 -p chroma=444 IN -o OUT", "in.jpg", photo, "out.heic")},
      {"HEIC of grey", encoded::encodeFile("heif-enc -q 60 IN -o OUT", "in.png", greyPng(96, 64), "out.heic")},
      {"AVIF", encoded::encodeFile("heif-enc -q 60 IN -o OUT", "in.jpg", photo, "out.avif")},
      {"AVIF with alpha", encoded::encodeFile("heif-enc -q 60 IN -o OUT", "in.png", alphaPng, "out.avif")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.file.empty()) << "the encoder made nothing";
    HeifFree h;
    // The context reads straight from c.file, so those bytes must outlive it; `h` is local to the
    // loop body and goes first.
    ASSERT_EQ(heif_context_read_from_memory_without_copy(h.context, c.file.data(), c.file.size(), nullptr).code,
              heif_error_Ok);
    ASSERT_EQ(heif_context_get_primary_image_handle(h.context, &h.handle).code, heif_error_Ok);
    heif_item_id id = 0;
    heif_context_get_primary_image_ID(h.context, &id);
    imaging::CodedChroma coded = imaging::codedChroma(c.file.data(), c.file.size(), id);
    ASSERT_NE(coded, imaging::CodedChroma::Unknown);
    // Whatever is not one of the three colour samplings falls through to monochrome, which is why
    // Unknown is ruled out above.
    heif_chroma chroma = coded == imaging::CodedChroma::Chroma420   ? heif_chroma_420
                         : coded == imaging::CodedChroma::Chroma422 ? heif_chroma_422
                         : coded == imaging::CodedChroma::Chroma444 ? heif_chroma_444
                                                                    : heif_chroma_monochrome;
    heif_decoding_options* options = heif_decoding_options_alloc();
    // Both decodes share these options, so both give the 8-bit samples the comparison reads.
    options->convert_hdr_to_8bit = 1;
    ASSERT_EQ(heif_decode_image(h.handle, &h.rgba, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options).code,
              heif_error_Ok);
    heif_error planar = heif_decode_image(
        h.handle, &h.planes, chroma == heif_chroma_monochrome ? heif_colorspace_monochrome : heif_colorspace_YCbCr,
        chroma, options);
    // The planar result is checked only after this, so a failed planar decode still frees the
    // options.
    heif_decoding_options_free(options);
    ASSERT_EQ(planar.code, heif_error_Ok) << planar.message;
    ASSERT_EQ(heif_image_get_chroma_format(h.planes), chroma);

    const int w = heif_image_get_width(h.rgba, heif_channel_interleaved);
    const int ht = heif_image_get_height(h.rgba, heif_channel_interleaved);
    Image image;
    imaging::RowScaler scaler;
    // Both sizes are the same, so pixels correspond one to one with the reference.
    scaler.start(w, ht, w, ht, image);
    const bool premultiplied = heif_image_handle_is_premultiplied_alpha(h.handle) != 0;
    ASSERT_TRUE(imaging::planeRows(h.planes, premultiplied, scaler));
    scaler.end();
    int stride = 0;
    const std::uint8_t* expected = heif_image_get_plane_readonly(h.rgba, heif_channel_interleaved, &stride);
    int worst = 0;
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < w; ++x) {
        // libheif's rows are `stride` bytes apart, which may be more than w * 4, while
        // image.pixels is indexed with exactly w pixels a row.
        const std::uint8_t* e = expected + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
        // `got` is libheif's reference colour, packed into the same 32-bit form as the album's
        // pixel in `ours`.
        const std::uint32_t got = imaging::argb(e[0], e[1], e[2], e[3]);
        const std::uint32_t ours = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x];
        // Takes the four bytes of the word in turn. The casts to int come before the subtraction,
        // since unsigned 0x80 - 0x82 would wrap instead of giving -2.
        for (int shift = 0; shift < 32; shift += 8)
          worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((ours >> shift) & 0xFF)));
      }
    // Leaves room for rounding: a channel off by 2 passes, one off by 3 fails the case, and the
    // remaining cases still run.
    EXPECT_LE(worst, 2);
  }
}

}  // namespace
