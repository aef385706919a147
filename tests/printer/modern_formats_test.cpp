// HEIF/HEIC, AVIF, WebP and TIFF pictures made by their encoders: upright in every orientation,
// the layouts TIFF files come in, HEIF's embedded thumbnails, and damaged or cut files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "outside/printer/image_heif_av1.h"
#include "vellumoire/printer/image.h"
#include "tests/printer/encoded_pictures.h"
#include "tests/printer/quarter_colours.h"

using vellumoire::Image;
using vellumoire::ImageFormat;
using vellumoire::decodeImage;
using vellumoire::sniffImageFormat;

namespace {

using pictures::Rgb;
using quarters::name;
using quarters::near;
using quarters::pixelAt;
using quarters::quarterColours;

const char* const UPRIGHT = "red green blue yellow";

// The data in a heap block of exactly its size, so that a read past it is caught.
bool decodeExact(const std::vector<unsigned char>& data, int maxWidth, int maxHeight, Image& out,
                 std::string& why) {
  std::unique_ptr<unsigned char[]> copy(new unsigned char[data.empty() ? 1 : data.size()]);
  if (!data.empty()) std::memcpy(copy.get(), data.data(), data.size());
  return decodeImage(copy.get(), data.size(), maxWidth, maxHeight, out, why);
}

struct Maker {
  const char* what;
  ImageFormat format;
  std::vector<unsigned char> (*make)(int width, int height, int orientation);
};

const Maker MAKERS[] = {
    {"HEIC by heif-enc (EXIF orientation)", ImageFormat::Heif, [](int w, int h, int o) { return encoded::heic(w, h, o); }},
    {"AVIF by heif-enc (EXIF orientation)", ImageFormat::Avif, [](int w, int h, int o) { return encoded::avif(w, h, o); }},
    {"HEIC turned by its rotation and mirroring", ImageFormat::Heif,
     [](int w, int h, int o) { return encoded::heicTurnedByFile(w, h, o); }},
    {"WebP by cwebp (EXIF orientation)", ImageFormat::Webp, [](int w, int h, int o) { return encoded::webp(w, h, o); }},
    {"lossless WebP", ImageFormat::Webp, [](int w, int h, int o) { return encoded::webp(w, h, o, true); }},
    {"TIFF (orientation tag)", ImageFormat::Tiff,
     [](int w, int h, int o) { return encoded::tiff(w, h, encoded::TiffLayout::Rgb8, o); }},
};

TEST(ModernFormats, EveryFormatInEveryOrientationDecodesUpright) {
  for (const Maker& m : MAKERS) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(std::string(m.what) + ", orientation " + std::to_string(orientation));
      std::vector<unsigned char> data = m.make(48, 32, orientation);
      ASSERT_FALSE(data.empty()) << "the encoder failed";
      EXPECT_EQ(sniffImageFormat(data.data(), data.size()), m.format);
      Image image;
      std::string why;
      ASSERT_TRUE(decodeExact(data, 1000, 1000, image, why)) << why;
      EXPECT_EQ(image.width, 48);
      EXPECT_EQ(image.height, 32);
      EXPECT_EQ(quarterColours(image), UPRIGHT);
      ASSERT_TRUE(decodeExact(data, 24, 24, image, why)) << why;
      EXPECT_EQ(image.width, 24);
      EXPECT_EQ(image.height, 16);
      EXPECT_EQ(quarterColours(image), UPRIGHT);
    }
  }
}

TEST(ModernFormats, TiffInEveryLayoutShowsItsFirstPage) {
  using encoded::TiffLayout;
  for (TiffLayout layout : {TiffLayout::Rgb8, TiffLayout::Rgb16, TiffLayout::Rgba8, TiffLayout::Grey8,
                            TiffLayout::Grey16, TiffLayout::Palette8, TiffLayout::Cmyk8, TiffLayout::Cmyk16,
                            TiffLayout::TiledRgb8, TiffLayout::TiledCmyk16, TiffLayout::OneStripRgb8,
                            TiffLayout::WhiteIsZero8, TiffLayout::Palette4, TiffLayout::JpegYcbcr,
                            TiffLayout::PlanarRgb8, TiffLayout::PlanarOneStripRgb16}) {
    for (int orientation : {1, 6}) {
      SCOPED_TRACE(std::string(encoded::tiffLayoutName(layout)) + ", orientation " + std::to_string(orientation));
      bool grey = layout == TiffLayout::Grey8 || layout == TiffLayout::Grey16 || layout == TiffLayout::WhiteIsZero8;
      std::vector<unsigned char> data = encoded::tiff(40, 24, layout, orientation, true);
      Image image;
      std::string why;
      ASSERT_TRUE(decodeExact(data, 1000, 1000, image, why)) << why;
      ASSERT_EQ(image.width, 40);
      ASSERT_EQ(image.height, 24);
      if (grey) {
        // Grey levels of the quarters, top left to bottom right: each distinct, none black
        // (the second page is black).
        unsigned levels[4] = {pixelAt(image, 10, 6).r, pixelAt(image, 30, 6).r, pixelAt(image, 10, 18).r,
                              pixelAt(image, 30, 18).r};
        EXPECT_NEAR(levels[0], (220 + 30 + 30) / 3, 3);
        EXPECT_NEAR(levels[1], (30 + 200 + 40) / 3, 3);
        EXPECT_NEAR(levels[2], (30 + 40 + 220) / 3, 3);
        EXPECT_NEAR(levels[3], (230 + 200 + 20) / 3, 3);
      } else {
        EXPECT_EQ(quarterColours(image), UPRIGHT);
      }
    }
  }
}

TEST(ModernFormats, TiffAlphaAndBilevelPixelsComeOutAsStored) {
  // Two pixels, one row: their stored samples and the premultiplied ARGB each must give.
  struct Case {
    const char* what;
    std::uint16_t photometric, bits, samples;
    int extra;  // the extra sample's kind; -1 when the tag is left out
    std::uint16_t compression;
    std::vector<std::uint16_t> samplesOfRow;  // both pixels
    std::uint32_t first, second;
  };
  const Case cases[] = {
      {"RGBA, alpha not multiplied in", PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_UNASSALPHA, COMPRESSION_LZW,
       {200, 0, 0, 128, 0, 0, 255, 0}, 0x80640000, 0x00000000},
      {"RGBA, alpha multiplied in", PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_ASSOCALPHA, COMPRESSION_NONE,
       {100, 0, 0, 128, 10, 20, 30, 255}, 0x80640000, 0xFF0A141E},
      {"RGBA 16-bit, alpha not multiplied in", PHOTOMETRIC_RGB, 16, 4, EXTRASAMPLE_UNASSALPHA, COMPRESSION_ADOBE_DEFLATE,
       {51400, 0, 0, 32896, 0, 65535, 0, 65535}, 0x80640000, 0xFF00FF00},
      {"grey and alpha", PHOTOMETRIC_MINISBLACK, 8, 2, EXTRASAMPLE_UNASSALPHA, COMPRESSION_NONE,
       {200, 128, 50, 255}, 0x80646464, 0xFF323232},
      {"RGB and a sample of no stated kind", PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_UNSPECIFIED, COMPRESSION_NONE,
       {100, 0, 0, 128, 1, 2, 3, 255}, 0x80640000, 0xFF010203},
      {"bilevel scan, white is zero, CCITT G4", PHOTOMETRIC_MINISWHITE, 1, 1, -1, COMPRESSION_CCITTFAX4,
       {0, 1}, 0xFFFFFFFF, 0xFF000000},
      {"grey 2-bit", PHOTOMETRIC_MINISBLACK, 2, 1, -1, COMPRESSION_PACKBITS, {1, 3}, 0xFF555555, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pdftest::TempDir dir;
    std::string path = dir.file("two.tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, c.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, c.samples);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, c.photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, c.compression);
    if (c.extra >= 0) {
      std::uint16_t kind[1] = {static_cast<std::uint16_t>(c.extra)};
      TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, kind);
    }
    std::vector<unsigned char> row(16, 0);  // two pixels of four 16-bit samples at the most
    for (std::size_t i = 0; i < c.samplesOfRow.size(); ++i) {
      std::uint16_t v = c.samplesOfRow[i];
      if (c.bits == 16) std::memcpy(&row[i * 2], &v, 2);
      else if (c.bits == 8) row[i] = static_cast<unsigned char>(v);
      else row[0] |= static_cast<unsigned char>(v << (8 - c.bits * static_cast<int>(i + 1)));
    }
    ASSERT_EQ(TIFFWriteScanline(t, row.data(), 0, 0), 1);
    TIFFClose(t);
    Image image;
    std::string why;
    ASSERT_TRUE(decodeExact(encoded::bytesOf(pdftest::readFile(path)), 100, 100, image, why)) << why;
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    EXPECT_EQ(image.pixels[0], c.first);
    EXPECT_EQ(image.pixels[1], c.second);
  }
}

TEST(ModernFormats, APhoneHeicWithRotationAndExifIsTurnedOnce) {
  // Phones write the rotation into the file and keep the camera's EXIF orientation as well;
  // the file's rotation is the one that counts.
  for (int orientation : {3, 6, 8}) {
    SCOPED_TRACE(orientation);
    auto data = encoded::heicTurnedByFile(48, 32, orientation, orientation);
    Image image;
    std::string why;
    ASSERT_TRUE(decodeExact(data, 1000, 1000, image, why)) << why;
    EXPECT_EQ(image.width, 48);
    EXPECT_EQ(quarterColours(image), UPRIGHT);
  }
}

TEST(ModernFormats, HeifEmbeddedThumbnailServesSmallSizesOnly) {
  // The embedded thumbnail (64 x 40, all grey) stands in for the picture (256 x 160) where it
  // is large enough; a larger size decodes the picture itself.
  for (int orientation : {1, 6}) {
    SCOPED_TRACE(orientation);
    auto data = encoded::heicTurnedByFile(256, 160, orientation, 0, 64);
    Image image;
    std::string why;
    ASSERT_TRUE(decodeExact(data, 64, 64, image, why)) << why;
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 40);
    EXPECT_EQ(quarterColours(image), "grey grey grey grey");
    ASSERT_TRUE(decodeExact(data, 100, 100, image, why)) << why;
    EXPECT_EQ(image.width, 100);
    EXPECT_EQ(quarterColours(image), UPRIGHT);
  }
}

TEST(ModernFormats, DamagedAndCutFilesAreRefusedWithAReason) {
  std::vector<std::pair<std::string, std::vector<unsigned char>>> samples = {
      {"HEIC", encoded::heic(48, 32)},
      {"AVIF", encoded::avif(48, 32)},
      {"WebP", encoded::webp(48, 32)},
      {"lossless WebP", encoded::webp(48, 32, 1, true)},
      {"TIFF", encoded::tiff(48, 32, encoded::TiffLayout::Rgb8)},
      {"tiled TIFF", encoded::tiff(48, 32, encoded::TiffLayout::TiledRgb8)},
      {"16-bit CMYK TIFF", encoded::tiff(48, 32, encoded::TiffLayout::Cmyk16)},
      {"16-bit CMYK tiled TIFF", encoded::tiff(48, 32, encoded::TiffLayout::TiledCmyk16)},
      {"TIFF in one LZW strip", encoded::tiff(48, 32, encoded::TiffLayout::OneStripRgb8)},
      {"JPEG TIFF", encoded::tiff(48, 32, encoded::TiffLayout::JpegYcbcr)},
      {"TIFF in planes", encoded::tiff(48, 32, encoded::TiffLayout::PlanarRgb8)},
  };
  for (const auto& [what, data] : samples) {
    SCOPED_TRACE(what);
    ASSERT_GT(data.size(), 40u);
    Image image;
    std::string why;
    // Only the first bytes: recognised, then refused with a reason.
    std::vector<unsigned char> head(data.begin(), data.begin() + 24);
    EXPECT_FALSE(decodeExact(head, 100, 100, image, why));
    EXPECT_NE(why, "");
    // Cut anywhere, or with bytes overwritten: decoded or refused with a reason, never a
    // read past the data (ASan) nor a picture larger than the box.
    for (std::size_t cut = 1; cut < data.size(); cut += 1 + data.size() / 97) {
      std::vector<unsigned char> shorter(data.begin(), data.begin() + static_cast<long>(cut));
      why.clear();
      if (decodeExact(shorter, 100, 100, image, why)) {
        EXPECT_LE(image.width, 100);
      } else {
        EXPECT_NE(why, "") << "cut at " << cut;
      }
      std::vector<unsigned char> spoilt = data;
      for (std::size_t i = cut; i < spoilt.size() && i < cut + 8; ++i) spoilt[i] ^= 0xA5;
      why.clear();
      if (!decodeExact(spoilt, 100, 100, image, why)) {
        EXPECT_NE(why, "") << "spoilt at " << cut;
      }
    }
  }
}

TEST(ModernFormats, Av1DecodesWhateverTheBrandAndWithItsAlpha) {
  Image image;
  std::string why;
  // AV1 in a file whose brands say only "HEIF": recognised as HEIF, decoded all the same.
  auto generic = pictures::withoutAvifBrand(encoded::avif(48, 32));
  ASSERT_FALSE(generic.empty()) << "the encoder failed";
  EXPECT_EQ(sniffImageFormat(generic.data(), generic.size()), ImageFormat::Heif);
  ASSERT_TRUE(decodeExact(generic, 1000, 1000, image, why)) << why;
  EXPECT_EQ(quarterColours(image), UPRIGHT);

  // The alpha is a picture of its own (one grey plane): the right half transparent.
  auto alpha = encoded::avifWithAlpha(48, 32, 0);
  ASSERT_FALSE(alpha.empty()) << "the encoder failed";
  ASSERT_TRUE(decodeExact(alpha, 1000, 1000, image, why)) << why;
  ASSERT_EQ(image.width, 48);
  auto alphaAt = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(y) * (image.stride / 4) + x] >> 24; };
  EXPECT_GT(alphaAt(12, 8), 240u);
  EXPECT_EQ(name(pixelAt(image, 12, 8)), "red");
  EXPECT_LT(alphaAt(36, 8), 16u);
  EXPECT_LT(alphaAt(36, 24), 16u);

  // Every AV1 stream of a file, also those libheif decodes on its own account (the alpha
  // plane), goes to the album's decoder: libheif ranks it first.
  const heif_decoder_descriptor* first = nullptr;
  ASSERT_GE(heif_get_decoder_descriptors(heif_compression_AV1, &first, 1), 1);
  EXPECT_STREQ(heif_decoder_descriptor_get_id_name(first), imaging::AV1_DECODER_ID);
}

TEST(ModernFormats, PastFuzzFindingsAreRefusedWithAReason) {
  // As the picture fuzzer runs them (the last two bytes choose the box); in the asan build
  // LeakSanitizer checks that nothing of them is kept.
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ALBUM_SOURCE_DIR "/fuzz/regressions/image")) {
    SCOPED_TRACE(entry.path().filename().string());
    auto data = encoded::bytesOf(pdftest::readFile(entry.path().string()));
    ASSERT_GE(data.size(), 2u);
    int maxWidth = 1 + data[data.size() - 2] % 128, maxHeight = 1 + data[data.size() - 1] % 128;
    data.resize(data.size() - 2);
    Image image;
    std::string why;
    if (decodeExact(data, maxWidth, maxHeight, image, why)) {
      EXPECT_LE(image.width, maxWidth);
      EXPECT_LE(image.height, maxHeight);
    } else {
      EXPECT_NE(why, "");
    }
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

TEST(ModernFormats, PicturesClaimingHugeSizesAreRefusedBeforeDecoding) {
  // A TIFF that claims 60000 x 60000 pixels: refused by size, not by running out of memory.
  auto data = encoded::tiff(8, 8, encoded::TiffLayout::Rgb8);
  pdftest::TempDir dir;
  std::string path = dir.file("huge.tif");
  pdftest::writeFile(path, std::string(data.begin(), data.end()));
  TIFF* t = TIFFOpen(path.c_str(), "r+");
  ASSERT_NE(t, nullptr);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 60000);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 60000);
  TIFFRewriteDirectory(t);
  TIFFClose(t);
  Image image;
  std::string why;
  EXPECT_FALSE(decodeExact(encoded::bytesOf(pdftest::readFile(path)), 100, 100, image, why));
  EXPECT_NE(why.find("too large"), std::string::npos) << why;
}

}  // namespace
