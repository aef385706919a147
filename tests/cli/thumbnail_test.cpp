// album thumbnail: the mosaic a file manager shows for an album.

#include "tests/cli/cli_fixture.h"
#include "vellumoire/printer/image.h"

using vellumoire::Image;
using vellumoire::decodeImageFile;

namespace {

struct Colour {
  unsigned char r, g, b;
};
constexpr Colour RED{220, 30, 30}, GREEN{30, 200, 40}, BLUE{30, 40, 210}, YELLOW{230, 220, 30};

// The ASSERT inside only leaves this helper, so the calling test goes on after a failed open. The
// default 60x40 is deliberately not square, which lets the tests see how a tile treats a picture
// of another shape.
void writeSolidJpeg(const std::string& path, Colour c, int width = 60, int height = 40) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  jpeg_compress_struct s;
  jpeg_error_mgr e;
  // The error manager has to be in place before jpeg_create_compress, which already reports
  // through it.
  s.err = jpeg_std_error(&e);
  jpeg_create_compress(&s);
  jpeg_stdio_dest(&s, f);
  s.image_width = static_cast<JDIMENSION>(width);
  s.image_height = static_cast<JDIMENSION>(height);
  s.input_components = 3;
  s.in_color_space = JCS_RGB;
  // The defaults are derived from in_color_space, so that field must be set first.
  jpeg_set_defaults(&s);
  jpeg_start_compress(&s, TRUE);
  // One row is enough: the colour is the same everywhere, and the same buffer is handed over for
  // each scanline.
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[x * 3] = c.r;
    row[x * 3 + 1] = c.g;
    row[x * 3 + 2] = c.b;
  }
  for (int y = 0; y < height; ++y) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&s, rows, 1);
  }
  // Finishing writes the last buffered bytes to f, so it has to come before fclose.
  jpeg_finish_compress(&s);
  jpeg_destroy_compress(&s);
  std::fclose(f);
}

// JPEG is lossy and scaling may shift values, so each channel may be off by up to 23: a red of 220
// accepts 197 to 243. Alpha gets no such room and must be fully opaque. The four test colours lie
// much further apart than this, so one can't pass for another.
bool near(std::uint32_t argb, Colour c) {
  // Subtracts the smaller from the larger, because an unsigned difference would wrap round below
  // zero.
  auto close = [](unsigned a, unsigned b) { return (a > b ? a - b : b - a) < 24; };
  return (argb >> 24) == 0xFF && close((argb >> 16) & 0xFF, c.r) && close((argb >> 8) & 0xFF, c.g) &&
         close(argb & 0xFF, c.b);
}

}  // namespace

class ThumbnailCommandTest : public CliTest {
 protected:
  // The written PNG, decoded, with the colour at (x, y) of each point asked.
  Image decoded(const std::string& path) {
    Image image;
    std::string why;
    EXPECT_TRUE(decodeImageFile(path.c_str(), 4096, 4096, image, why)) << why;
    return image;
  }
  static std::uint32_t pixel(const Image& image, int x, int y) {
    // The stride counts bytes and a pixel takes four, so stride / 4 is the step from one row to
    // the next. The point must lie inside the image.
    return image.pixels[static_cast<std::size_t>(y) * (image.stride / 4) + x];
  }
};

TEST_F(ThumbnailCommandTest, TilesFollowTheAlbumOrderAndPassOverMissingPictures) {
  std::string album = newAlbum();
  writeSolidJpeg(at("red.jpg"), RED);
  writeSolidJpeg(at("green.jpg"), GREEN);
  writeSolidJpeg(at("blue.jpg"), BLUE);
  writeSolidJpeg(at("yellow.jpg"), YELLOW);
  writeSolidJpeg(at("gone.jpg"), RED);
  ASSERT_EQ(run({"add", album, "First", at("gone.jpg"), at("red.jpg"), at("green.jpg")}).code, 0);
  ASSERT_EQ(run({"add", album, "Second", at("blue.jpg"), at("yellow.jpg")}).code, 0);
  // The file has to exist for the add and be gone for the thumbnail. The album still lists it
  // first, so a tile kept for it would push red out of the top left corner.
  fs::remove(at("gone.jpg"));

  Ran r = run({"thumbnail", album, at("mosaic.png"), "--size", "64"});
  ASSERT_EQ(r.code, 0) << r.err;
  Image image = decoded(at("mosaic.png"));
  // The size is asserted before any pixel is read, since pixel() indexes by it unchecked.
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 64);
  // Tile centres: first row left to right, then the second row.
  EXPECT_TRUE(near(pixel(image, 15, 15), RED)) << std::hex << pixel(image, 15, 15);
  EXPECT_TRUE(near(pixel(image, 48, 15), GREEN)) << std::hex << pixel(image, 48, 15);
  EXPECT_TRUE(near(pixel(image, 15, 48), BLUE)) << std::hex << pixel(image, 15, 48);
  EXPECT_TRUE(near(pixel(image, 48, 48), YELLOW)) << std::hex << pixel(image, 48, 48);
  // Every tile is covered to its edges, whatever the picture's shape.
  EXPECT_TRUE(near(pixel(image, 0, 0), RED));
  // Fitted whole into a 32x32 tile, a 60x40 picture would be only about 21 high and leave the
  // corners bare.
  EXPECT_TRUE(near(pixel(image, 63, 63), YELLOW));
}

TEST_F(ThumbnailCommandTest, FewerPicturesTakeFewerTiles) {
  writeSolidJpeg(at("red.jpg"), RED);
  writeSolidJpeg(at("green.jpg"), GREEN);
  writeSolidJpeg(at("blue.jpg"), BLUE);
  struct Case {
    std::vector<std::string> pictures;
    int width, height;
    std::vector<std::pair<std::pair<int, int>, Colour>> at;
  };
  // With --size 48, one picture fills the whole square, two share a single row of 24-pixel tiles,
  // giving 48x24, and three need the second row again.
  const Case cases[] = {
      {{"red.jpg"}, 48, 48, {{{0, 0}, RED}, {{47, 47}, RED}}},
      {{"red.jpg", "green.jpg"}, 48, 24, {{{5, 12}, RED}, {{42, 12}, GREEN}}},
      {{"red.jpg", "green.jpg", "blue.jpg"}, 48, 48,
       {{{5, 5}, RED}, {{42, 5}, GREEN}, {{5, 42}, BLUE}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new album for each case, so pictures don't add up from one case to the next.
    std::string album = newAlbum("album" + std::to_string(++n) + ".alb");
    std::vector<std::string> add{"add", album, "Tab"};
    for (const std::string& p : c.pictures) add.push_back(at(p));
    ASSERT_EQ(run(add).code, 0);
    std::string png = at("mosaic" + std::to_string(n) + ".png");
    Ran r = run({"thumbnail", album, png, "--size", "48"});
    ASSERT_EQ(r.code, 0) << r.err;
    Image image = decoded(png);
    EXPECT_EQ(image.width, c.width) << c.pictures.size();
    EXPECT_EQ(image.height, c.height) << c.pictures.size();
    for (const auto& [point, colour] : c.at)
      EXPECT_TRUE(near(pixel(image, point.first, point.second), colour))
          << c.pictures.size() << " pictures, at " << point.first << "," << point.second << ": "
          << std::hex << pixel(image, point.first, point.second);
  }
  // Three pictures leave the fourth tile empty.
  Image three = decoded(at("mosaic3.png"));
  // Only alpha is checked: the empty tile is transparent, whatever its colour bits hold.
  EXPECT_EQ(pixel(three, 42, 42) >> 24, 0u);
}

TEST_F(ThumbnailCommandTest, NothingToShowWritesNothing) {
  std::string empty = newAlbum("empty.alb");
  std::string missing = newAlbum("missing.alb");
  writeSolidJpeg(at("gone.jpg"), RED);
  ASSERT_EQ(run({"add", missing, "Tab", at("gone.jpg")}).code, 0);
  fs::remove(at("gone.jpg"));
  std::ofstream(at("notes.txt")) << "not an album";
  std::string gone = at("gone.jpg");  // named as the disk names it, not as the album holds it
  // The text sought becomes "(path: ", so the message must give the path in that form, not merely
  // mention the file.
  gone.insert(0, 1, '(');
  gone += ": ";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;
  };
  // Both size cases use the empty album yet expect 64 instead of 1: a bad size is refused before
  // the lack of pictures is reported.
  const Case cases[] = {
      {{"thumbnail", empty, at("out.png")}, 1, "holds no pictures"},
      {{"thumbnail", missing, at("out.png")}, 1, gone},
      {{"thumbnail", at("notes.txt"), at("out.png")}, 3, "notes.txt"},
      {{"thumbnail", empty, at("out.png"), "--size", "4"}, 64, "--size"},
      {{"thumbnail", empty, at("out.png"), "--size", "5000"}, 64, "--size"},
  };
  for (const Case& c : cases) {
    Ran r = run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[1] << " " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The cases share one output name, so this is checked after each of them, along with the .part
    // name.
    EXPECT_FALSE(fs::exists(at("out.png")));
    EXPECT_FALSE(fs::exists(at("out.png.part")));
  }
}
