// Thumbnails made ahead of a print on several workers: taken in print order they are the
// thumbnails the service gives one at a time, failures included, each with the JPEG data its
// page embeds; a picture passed over or never named is left to the caller.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/printer/encoded_pictures.h"
#include "tests/printer/pdf_test_util.h"
#include "vellumoire/printer/image.h"
#include "vellumoire/printer/thumbnail.h"
#include "vellumoire/printer/thumbnail_ahead.h"

using vellumoire::Image;

namespace {

class AheadTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_CACHE_HOME", cache.path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_CACHE_HOME"); }
  std::string put(const std::string& name, const std::vector<unsigned char>& data) {
    std::string path = photos.file(name);
    pdftest::writeFile(path, std::string(data.begin(), data.end()));
    return path;
  }
  pdftest::TempDir photos, cache;
};

TEST_F(AheadTest, GivesWhatTheServiceGivesInPrintOrder) {
  std::vector<std::string> paths;
  for (int i = 0; i < 9; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%d.jpg", i);
    paths.push_back(put(name, encoded::orientedJpeg(60 + 10 * i, 40, 1)));
  }
  paths[4] = photos.file("missing.jpg");
  paths[6] = put("text.jpg", std::vector<unsigned char>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
  struct Case {
    const char* what;
    int workers;
    std::size_t window;
  } cases[] = {{"three workers, a window of two", 3, 2}, {"one worker", 1, 1},
               {"a window wider than the print", 4, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    thumbnails::Ahead ahead(c.workers, c.window);
    for (const std::string& p : paths) ahead.add(p, 50, 50);
    int withJpeg = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (i == 2) continue;  // a page that printed one picture fewer passes it over
      Image got, expected;
      std::string whyGot, whyExpected;
      bool handled = false;
      bool ok = ahead.take(paths[i].c_str(), 50, 50, got, whyGot, handled);
      ASSERT_TRUE(handled) << i;
      bool expectedOk = thumbnails::thumbnailOf(paths[i].c_str(), 50, 50, expected, whyExpected);
      EXPECT_EQ(ok, expectedOk) << i;
      EXPECT_EQ(whyGot, whyExpected) << i;
      EXPECT_EQ(got.width, expected.width) << i;
      EXPECT_EQ(got.height, expected.height) << i;
      EXPECT_EQ(got.pixels, expected.pixels) << i;
      // A worker's picture comes with the JPEG data its page embeds, of the same size (one
      // made on the printing thread, after a picture passed over, comes without).
      if (got.jpeg != nullptr) {
        ++withJpeg;
        Image embedded;
        std::string why;
        ASSERT_TRUE(vellumoire::decodeImage(got.jpeg->data(), got.jpeg->size(), 1000, 1000, embedded, why)) << why;
        EXPECT_EQ(embedded.width, got.width) << i;
        EXPECT_EQ(embedded.height, got.height) << i;
      }
    }
    EXPECT_GE(withJpeg, 5);
    // Not named, or named with another box: the caller makes it.
    Image image;
    std::string why;
    bool handled = true;
    EXPECT_FALSE(ahead.take(paths[0].c_str(), 50, 50, image, why, handled));
    EXPECT_FALSE(handled);
  }
}

TEST_F(AheadTest, ThePrintingThreadFindsItsOwn) {
  EXPECT_EQ(thumbnails::Ahead::current(), nullptr);
  thumbnails::Ahead outer(1, 1), inner(1, 1);
  {
    thumbnails::Ahead::Use a(outer);
    EXPECT_EQ(thumbnails::Ahead::current(), &outer);
    {
      thumbnails::Ahead::Use b(inner);
      EXPECT_EQ(thumbnails::Ahead::current(), &inner);
    }
    EXPECT_EQ(thumbnails::Ahead::current(), &outer);
  }
  EXPECT_EQ(thumbnails::Ahead::current(), nullptr);
}

}  // namespace
