// Decoding pictures for printing: every format at its own size and scaled down, the EXIF
// orientations, transparency, and damaged or lying files.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>

#include "vellumoire/printer/image.h"
#include "testkit/pictures.h"
#include "tests/printer/quarter_colours.h"

using vellumoire::Image;
using vellumoire::decodeImage;

namespace {

using pictures::Rgb;
using quarters::name;
using quarters::near;
using quarters::pixelAt;
using quarters::quarterColours;

// The stride is in bytes and a pixel is one 32-bit value, so stride / 4 is the step from one row
// to the next. Alpha sits in the top byte, hence the shift by 24. Nothing checks x and y, so
// callers must keep them inside the decoded picture.
unsigned alphaAt(const Image& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y) * (image.stride / 4) + x] >> 24;
}

// The data in a heap block of exactly its size, so that a read past it is caught.
bool decodeExact(const std::vector<unsigned char>& data, int maxWidth, int maxHeight, Image& out,
                 std::string& why) {
  // Empty input gets a block of one byte, yet the decoder is still told a size of 0. The copy is
  // skipped then, because an empty vector may hand out a null pointer, which memcpy must not get.
  std::unique_ptr<unsigned char[]> copy(new unsigned char[data.size() ? data.size() : 1]);
  if (!data.empty()) std::memcpy(copy.get(), data.data(), data.size());
  return decodeImage(copy.get(), data.size(), maxWidth, maxHeight, out, why);
}

struct Sample {
  const char* what;
  std::vector<unsigned char> data;
};

// Each sample holds the same four-quarter picture, so one set of expected sizes and colours serves
// all the formats. In the GIF call -1 stands where a transparent colour's index would go;
// interlacing comes after it.
std::vector<Sample> samplesOf(int w, int h) {
  auto q = pictures::quarters(w, h);
  return {
      {"JPEG", pictures::jpegOf(q, w, h)},
      {"PNG", pictures::pngOf(q, w, h)},
      {"interlaced PNG", pictures::pngOf(q, w, h, true)},
      {"BMP 24 bits", pictures::bmpOf(q, w, h, 24)},
      {"BMP 8 bits top-down", pictures::bmpOf(q, w, h, 8, true)},
      {"GIF", pictures::gifOf(q, w, h)},
      {"interlaced GIF", pictures::gifOf(q, w, h, -1, true)},
  };
}

TEST(DecodeImage, EveryFormatAtItsOwnSizeAndScaledDown) {
  // A wide picture, so that a stretched or turned result shows.
  for (const Sample& s : samplesOf(64, 40)) {
    SCOPED_TRACE(s.what);
    Image image;
    std::string why;
    ASSERT_TRUE(decodeExact(s.data, 1000, 1000, image, why)) << why;
    EXPECT_EQ(image.width, 64);  // never enlarged
    EXPECT_EQ(image.height, 40);
    EXPECT_EQ(image.stride, 64 * 4);
    EXPECT_EQ(quarterColours(image), "red green blue yellow");

    // The width decides: 16 / 64 is a quarter, and 40 / 4 gives 10 rows. The result goes into the
    // Image that still holds the 64 x 40 picture, so anything left over from the first decode
    // would show in the sizes or colours.
    ASSERT_TRUE(decodeExact(s.data, 16, 16, image, why)) << why;
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 10);  // the aspect ratio kept
    EXPECT_EQ(quarterColours(image), "red green blue yellow");
  }
}

// 1600 x 960 into 100 x 100 is a scale of 1/16, which gives 100 x 60. In the tall picture 60 / 300
// is 1/5, so 90 columns become 18.
TEST(DecodeImage, LargeJpegIsScaledWhileDecoded) {
  auto q = pictures::quarters(1600, 960);
  Image image;
  std::string why;
  ASSERT_TRUE(decodeExact(pictures::jpegOf(q, 1600, 960), 100, 100, image, why)) << why;
  EXPECT_EQ(image.width, 100);
  EXPECT_EQ(image.height, 60);
  EXPECT_EQ(quarterColours(image), "red green blue yellow");
  // A tall one: the height decides.
  q = pictures::quarters(90, 300);
  ASSERT_TRUE(decodeExact(pictures::jpegOf(q, 90, 300, 0, true), 60, 60, image, why)) << why;
  EXPECT_EQ(image.width, 18);
  EXPECT_EQ(image.height, 60);
}

// The stored picture is the same in each case; only the tag differs. Orientations 5 to 8 swap
// width and height. With 6 the picture is turned a quarter clockwise: blue, stored bottom left,
// comes to the top left and red to the top right, which reads "blue red yellow green".
TEST(DecodeImage, JpegTurnedUprightByItsExifOrientation) {
  struct Case {
    int orientation;
    int width, height;
    const char* colours;
  } cases[] = {
      {1, 48, 32, "red green blue yellow"},   {2, 48, 32, "green red yellow blue"},
      {3, 48, 32, "yellow blue green red"},   {4, 48, 32, "blue yellow red green"},
      {5, 32, 48, "red blue green yellow"},   {6, 32, 48, "blue red yellow green"},
      {7, 32, 48, "yellow green blue red"},   {8, 32, 48, "green yellow red blue"},
  };
  auto q = pictures::quarters(48, 32);
  for (const Case& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation));
    Image image;
    std::string why;
    ASSERT_TRUE(decodeExact(pictures::jpegOf(q, 48, 32, c.orientation), 1000, 1000, image, why));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(quarterColours(image), c.colours);
  }
  // Turned pictures are fitted upright: a 48 x 32 picture on its side fits 16 x 16 as 11 x 16.
  Image image;
  std::string why;
  // Upright the picture is 32 x 48, so the height decides: 16 / 48 is a third, and 32 / 3 = 10.67
  // is rounded to 11.
  ASSERT_TRUE(decodeExact(pictures::jpegOf(q, 48, 32, 6), 16, 16, image, why));
  EXPECT_EQ(image.width, 11);
  EXPECT_EQ(image.height, 16);
}

// The quarters meet at 10, so 2 and 17 lie well inside them: (17, 2) is in the green quarter at
// the top right, (2, 17) in the blue one at the bottom left. The box is larger than the picture,
// which keeps its 20 x 20 pixels, so these positions hold without scaling.
TEST(DecodeImage, TransparencyIsKept) {
  auto q = pictures::quarters(20, 20);
  Image image;
  std::string why;
  ASSERT_TRUE(decodeExact(pictures::pngOf(q, 20, 20, false, 0), 100, 100, image, why));
  EXPECT_EQ(alphaAt(image, 2, 2), 255u);
  EXPECT_EQ(alphaAt(image, 17, 2), 0u);
  EXPECT_EQ(image.pixels[2 * 20 + 17], 0u);  // premultiplied: nothing of the colour stays
  ASSERT_TRUE(decodeExact(pictures::gifOf(q, 20, 20, 1), 100, 100, image, why));  // green
  EXPECT_EQ(alphaAt(image, 17, 2), 0u);
  EXPECT_EQ(alphaAt(image, 2, 17), 255u);
}

TEST(DecodeImage, WhatIsNoPictureIsRefusedWithAReason) {
  struct Case {
    const char* what;
    std::vector<unsigned char> data;
  } cases[] = {
      {"nothing", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
      {"a JPEG start only", {0xFF, 0xD8, 0xFF}},
      {"a PNG signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
      {"a GIF signature only", {'G', 'I', 'F', '8', '9', 'a'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image;
    std::string why;
    EXPECT_FALSE(decodeExact(c.data, 100, 100, image, why));
    EXPECT_FALSE(why.empty());
    // A refusal has to leave the fresh Image as it was, with no size and no pixels, so that a
    // caller can't take a half-made picture for a result.
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
  }
}

// Every prefix and a spread of damaged bytes: the decoders either refuse or give a whole
// picture, and never read outside their input (the sanitizers watch).
TEST(DecodeImage, CutAndDamagedFilesNeverReadPastTheirData) {
  for (const Sample& s : samplesOf(24, 16)) {
    SCOPED_TRACE(s.what);
    for (std::size_t n = 0; n < s.data.size(); ++n) {
      std::vector<unsigned char> cut(s.data.begin(), s.data.begin() + static_cast<long>(n));
      Image image;
      std::string why;
      // A cut file may still decode, for instance when only its last bytes are gone. What comes
      // out must then have a pixel for each position of the size it states, with no padding
      // between rows.
      if (decodeExact(cut, 50, 50, image, why)) {
        EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
      } else {
        EXPECT_FALSE(why.empty()) << n;
      }
    }
    // The fixed seed makes a failing trial repeatable. Seeding again for each sample keeps its
    // damage independent of how many samples ran before it.
    std::srand(7);
    for (int trial = 0; trial < 300; ++trial) {
      std::vector<unsigned char> damaged = s.data;
      // Up to four bytes change: two picks may hit the same place, or write the value already
      // there.
      for (int k = 0; k < 4; ++k)
        damaged[static_cast<std::size_t>(std::rand()) % damaged.size()] =
            static_cast<unsigned char>(std::rand());
      Image image;
      std::string why;
      if (decodeExact(damaged, 50, 50, image, why)) {
        // Damage may strike a size field, so the width is only held to the range 1 to 50 and not
        // to the sample's own 24.
        EXPECT_GT(image.width, 0);
        EXPECT_LE(image.width, 50);
        EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
      }
    }
  }
}

// A PNG chunk with its checksum.
void pngChunk(std::vector<unsigned char>& d, const char* type, const std::vector<unsigned char>& body) {
  auto be32 = [&](std::uint32_t v) {
    d.insert(d.end(), {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                       static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
  };
  // The length counts the body alone, without the type or the checksum.
  be32(static_cast<std::uint32_t>(body.size()));
  // The checksum covers the type and the body but not the length, so its start is noted after the
  // length is written.
  std::size_t start = d.size();
  d.insert(d.end(), type, type + 4);
  d.insert(d.end(), body.begin(), body.end());
  be32(static_cast<std::uint32_t>(crc32(0, d.data() + start, static_cast<uInt>(d.size() - start))));
}

TEST(DecodeImage, PicturesClaimingAHugeSizeAreRefused) {
  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  pngChunk(png, "IHDR", {0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30, 8, 6, 0, 0, 0});  // 30000 x 30000
  // A complete zlib stream that unpacks to nothing. With the checksums right as well, the claimed
  // size is what the decoder has to object to.
  pngChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0, 0, 0, 0, 1});
  pngChunk(png, "IEND", {});

  std::vector<unsigned char> bmp = pictures::bmpOf(pictures::quarters(4, 4), 4, 4);
  bmp[18] = 0xA0, bmp[19] = 0x86, bmp[20] = 0x01, bmp[21] = 0;  // width 100000
  bmp[22] = 0xA0, bmp[23] = 0x86, bmp[24] = 0x01, bmp[25] = 0;  // height 100000

  std::vector<unsigned char> gif = pictures::gifOf(pictures::quarters(4, 4), 4, 4);
  // The frame's size in its image descriptor (after the 13-byte screen and 4-colour table).
  std::size_t frame = 13 + 12;
  // Should the GIF's layout ever change, this stops the test before the patch lands on other
  // bytes.
  ASSERT_EQ(gif[frame], ',');
  // Width and height are two bytes each, after the comma and four bytes of position: 65535 x
  // 65535. The logical screen keeps its 4 x 4.
  gif[frame + 5] = 0xFF, gif[frame + 6] = 0xFF, gif[frame + 7] = 0xFF, gif[frame + 8] = 0xFF;

  std::vector<unsigned char> jpeg = pictures::jpegOf(pictures::quarters(16, 16), 16, 16);
  // The search starts behind the two-byte start marker, and the bound keeps i + 8 inside the data.
  // After the marker come two bytes of length and one of precision, so the height begins at i + 5.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // the frame header: height, then width
      jpeg[i + 5] = 0xEA, jpeg[i + 6] = 0x60, jpeg[i + 7] = 0xEA, jpeg[i + 8] = 0x60;  // 60000
      break;
    }
  }
  struct Case {
    const char* what;
    const std::vector<unsigned char>& data;
  } cases[] = {{"PNG", png}, {"BMP", bmp}, {"GIF", gif}, {"JPEG", jpeg}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image;
    std::string why;
    EXPECT_FALSE(decodeExact(c.data, 100, 100, image, why));
    // The reason is checked too, since a file refused as cut short or damaged would otherwise pass
    // for one refused by its size.
    EXPECT_NE(why.find("too large"), std::string::npos) << why;
  }
}

}  // namespace
