// Telling a picture's format from its first bytes, whatever its name says.

#include <gtest/gtest.h>

#include "vellumoire/printer/image.h"
#include "tests/printer/pictures.h"

namespace {

TEST(SniffImageFormat, KnowsEachFormatByItsFirstBytes) {
  auto q = pictures::quarters(8, 8);
  struct Case {
    const char* what;
    std::vector<unsigned char> data;
    ImageFormat format;
    const char* name;
  } cases[] = {
      {"JPEG", pictures::jpegOf(q, 8, 8), ImageFormat::Jpeg, "JPEG"},
      {"PNG", pictures::pngOf(q, 8, 8), ImageFormat::Png, "PNG"},
      {"BMP", pictures::bmpOf(q, 8, 8), ImageFormat::Bmp, "BMP"},
      {"GIF", pictures::gifOf(q, 8, 8), ImageFormat::Gif, "GIF"},
      {"GIF87a", {'G', 'I', 'F', '8', '7', 'a', 0, 0, 0, 0, 0, 0}, ImageFormat::Gif, "GIF"},
      {"text starting BM", {'B', 'M', 'W', ' ', 'c', 'a', 'r', 's', ' ', 'a', 'r', 'e', ' ', 'f', 'a', 's', 't', '!'},
       ImageFormat::Unknown, "unknown"},
      {"a PDF", {'%', 'P', 'D', 'F', '-', '1', '.', '5', '\n', '%', 0xE2, 0xE3}, ImageFormat::Unknown, "unknown"},
      {"two bytes of a JPEG", {0xFF, 0xD8}, ImageFormat::Unknown, "unknown"},
      {"nothing", {}, ImageFormat::Unknown, "unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFormat format = sniffImageFormat(c.data.data(), c.data.size());
    EXPECT_EQ(format, c.format);
    EXPECT_STREQ(imageFormatName(format), c.name);
  }
  EXPECT_EQ(sniffImageFormat(nullptr, 12), ImageFormat::Unknown);
}

}  // namespace
