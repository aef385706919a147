// Files that claim more than they hold: each is refused before its decoder makes what it
// claims, or decoded within the box asked for, and a grid that keeps within the limits is
// shown whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/printer/heif_items.h"
#include "outside/printer/image_decoders.h"
#include "testkit/heif_grid.h"
#include "testkit/hostile_pictures.h"
#include "tests/printer/encoded_pictures.h"
#include "tests/printer/quarter_colours.h"

using vellumoire::Image;
using vellumoire::decodeImage;

namespace {

std::string heicTile() {
  std::vector<unsigned char> tile = encoded::heic(64, 64);
  return {tile.begin(), tile.end()};
}

bool thumbnailDecode(const std::string& data, Image& out, std::string& why) {
  return imaging::decodeForScaling(reinterpret_cast<const unsigned char*>(data.data()), data.size(), 128, 128,
                                   out, why);
}

TEST(HostilePictures, WhatAFileClaimsIsCheckedBeforeItIsMade) {
  const std::string tile = heicTile();
  ASSERT_FALSE(tile.empty()) << "heif-enc made no HEIC";
  struct Case {
    const char* what;
    std::string data;
    const char* refusal;  // nullptr: decoded
  } cases[] = {
      {"a grid that says 15616 x 12032 and declares 61 x 47",
       pictures::heifGridOf(tile, 1, 1, 15616, 12032, 61, 47), "15616 x 12032 pixels"},
      {"a grid as wide as no picture is, within the pixels", pictures::heifGridOf(tile, 1, 1, 40000, 100, 640, 480),
       "40000 x 100 pixels"},
      {"a grid of 32-bit sizes", pictures::heifGridOf(tile, 1, 1, 70000, 70000, 640, 480), "70000 x 70000 pixels"},
      {"a grid that keeps within the limits", pictures::heifGridOf(tile, 2, 2, 128, 128, 128, 128), nullptr},
      {"a PNG whose text claims 2 GB", pictures::pngTextClaiming(0x7FFFFFF0u), "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.data.empty());
    Image image;
    std::string why;
    bool decoded = thumbnailDecode(c.data, image, why);
    if (c.refusal != nullptr) {
      EXPECT_FALSE(decoded);
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
      EXPECT_TRUE(image.pixels.empty());
    } else {
      EXPECT_TRUE(decoded) << why;
      EXPECT_LE(image.width, 256);
      EXPECT_LE(image.height, 256);
    }
  }
}

TEST(HostilePictures, AGridShowsEveryTileInItsPlace) {
  // Tiles of the four quarters: each tile's place in the grid holds a whole tile, whose top
  // left is red and bottom right yellow. The large grid (16.8 megapixels) is turned into rows
  // from libheif's planes, the small one by libheif's conversion.
  struct Case {
    int tile, count, box;
  } cases[] = {{64, 2, 128}, {512, 8, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.count) + " tiles of " + std::to_string(c.tile));
    std::vector<unsigned char> tile = encoded::heic(c.tile, c.tile);
    const std::uint32_t side = static_cast<std::uint32_t>(c.tile * c.count);
    std::string grid = pictures::heifGridOf({tile.begin(), tile.end()}, c.count, c.count, side, side, side, side);
    Image image;
    std::string why;
    ASSERT_TRUE(decodeImage(reinterpret_cast<const unsigned char*>(grid.data()), grid.size(), c.box, c.box, image, why))
        << why;
    ASSERT_EQ(image.width, c.box);
    ASSERT_EQ(image.height, c.box);
    const int shown = c.box / c.count;  // a tile's side in the picture
    for (int tx = 0; tx < c.count; ++tx)
      for (int ty = 0; ty < c.count; ++ty) {
        SCOPED_TRACE("tile " + std::to_string(tx) + ", " + std::to_string(ty));
        EXPECT_EQ(quarters::name(quarters::pixelAt(image, tx * shown + shown / 4, ty * shown + shown / 4)), "red");
        EXPECT_EQ(quarters::name(quarters::pixelAt(image, tx * shown + 3 * shown / 4, ty * shown + 3 * shown / 4)),
                  "yellow");
      }
  }
}

TEST(HostilePictures, TheSizeAnHevcStreamCodesIsReadFromItsParameterSets) {
  // heif-enc codes a picture at its own size (in steps of 8); the check of every stream of a
  // file against the limits sees that size, whatever the file declares.
  struct Case {
    int width, height;
  } cases[] = {{64, 64}, {320, 240}, {512, 512}, {1000, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<unsigned char> heic = encoded::heic(c.width, c.height);
    ASSERT_FALSE(heic.empty());
    long long w = 0, h = 0;
    EXPECT_TRUE(imaging::codedPicturesFit(heic.data(), heic.size(), 16384, 64'000'000, w, h));
    EXPECT_FALSE(imaging::codedPicturesFit(heic.data(), heic.size(), c.width - 1, 64'000'000, w, h));
    EXPECT_GE(w, c.width);
    EXPECT_LT(w, c.width + 8);
    EXPECT_GE(h, c.height);
    EXPECT_LT(h, c.height + 8);
    EXPECT_FALSE(imaging::codedPicturesFit(heic.data(), heic.size(), 16384, static_cast<long long>(c.width) * c.height - 1, w, h));
  }
  // A parameter set cut short is no size.
  const unsigned char cut[] = {0x42, 0x01, 0x01, 0x03, 0x70};
  long long w = 0, h = 0;
  EXPECT_FALSE(imaging::hevcCodedSize(cut, sizeof cut, w, h));
}

TEST(HostilePictures, ATiffInPlanesOfOneStripEachIsReadOnce) {
  // Each plane's strip is read from its start once, by a reader of its own: the colours of
  // every plane land in the right pixel.
  std::string tiff = pictures::planarTiffInOneStrip(300, 200);
  ASSERT_FALSE(tiff.empty());
  Image image;
  std::string why;
  ASSERT_TRUE(decodeImage(reinterpret_cast<const unsigned char*>(tiff.data()), tiff.size(), 300, 200, image, why))
      << why;
  for (int x : {0, 100, 299})
    for (int y : {0, 70, 199}) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      pictures::Rgb p = quarters::pixelAt(image, x, y);
      int base = x / 64 * 40 + y / 64 * 25;
      EXPECT_EQ(p.r, static_cast<unsigned char>(base));
      EXPECT_EQ(p.g, static_cast<unsigned char>(base + 70));
      EXPECT_EQ(p.b, static_cast<unsigned char>(base + 140));
    }
}

}  // namespace
