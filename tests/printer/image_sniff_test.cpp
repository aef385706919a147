// Telling a picture's format from its first bytes, whatever its name says.

#include <gtest/gtest.h>

#include "vellumoire/printer/image.h"
#include "testkit/pictures.h"

using vellumoire::IMAGE_FORMAT_LIST;
using vellumoire::ImageFormat;
using vellumoire::imageFormatName;
using vellumoire::namedAsPicture;
using vellumoire::sniffImageFormat;

namespace {

// The first box of an ISO media file: its size, "ftyp", the major brand, a minor version and
// the compatible brands.
std::vector<unsigned char> ftyp(const char* major, std::initializer_list<const char*> compatible) {
  // Four bytes each for the size, "ftyp", the major brand and the minor version make 16, and each
  // compatible brand adds 4: two of them give 24. Only the lowest byte of the size is written
  // below, so at most 59 compatible brands fit (252); with 60 the size would wrap to 0.
  std::size_t size = 16 + 4 * compatible.size();
  std::vector<unsigned char> d;
  auto put = [&d](std::initializer_list<unsigned char> bytes) {
    for (unsigned char b : bytes) d.push_back(b);
  };
  auto putBrand = [&d](const char* brand) {
    // Exactly four characters are taken and no end is looked for, so a brand must not be shorter.
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<unsigned char>(brand[i]));
  };
  put({0, 0, 0, static_cast<unsigned char>(size), 'f', 't', 'y', 'p'});
  putBrand(major);
  put({0, 0, 0, 0});
  for (const char* b : compatible) putBrand(b);
  // This lies beyond the size written above, so it is no part of the brand list.
  put({0, 0, 0, 8, 'm', 'e', 't', 'a'});  // the next box
  return d;
}

TEST(SniffImageFormat, KnowsEachFormatByItsFirstBytes) {
  auto q = pictures::quarters(8, 8);
  // Several rows come in pairs that share a beginning. WebP and WAVE both start with RIFF and
  // differ from the ninth byte on; "BM" alone makes no BMP; and the general brand mif1 leaves the
  // choice between HEIF and AVIF to the other brands.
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
      // ISO media files: told by their brands, the major one or any compatible one.
      {"HEIC", ftyp("heic", {"mif1", "heic"}), ImageFormat::Heif, "HEIF"},
      {"HEIF by its compatible brand", ftyp("mif1", {"miaf", "heix"}), ImageFormat::Heif, "HEIF"},
      {"AVIF", ftyp("avif", {"mif1", "miaf"}), ImageFormat::Avif, "AVIF"},
      {"AVIF by its compatible brand", ftyp("mif1", {"miaf", "avif"}), ImageFormat::Avif, "AVIF"},
      {"an MP4 film", ftyp("isom", {"iso2", "avc1", "mp41"}), ImageFormat::Unknown, "unknown"},
      {"WebP", {'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'}, ImageFormat::Webp, "WebP"},
      {"a WAVE sound", {'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}, ImageFormat::Unknown, "unknown"},
      {"TIFF, Intel order", {'I', 'I', 42, 0, 8, 0, 0, 0}, ImageFormat::Tiff, "TIFF"},
      {"TIFF, Motorola order", {'M', 'M', 0, 42, 0, 0, 0, 8}, ImageFormat::Tiff, "TIFF"},
      {"big TIFF", {'I', 'I', 43, 0, 8, 0, 0, 0}, ImageFormat::Tiff, "TIFF"},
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
  // A null pointer with a length that isn't zero: the length alone must not lead to a read.
  EXPECT_EQ(sniffImageFormat(nullptr, 12), ImageFormat::Unknown);
}

TEST(ImageFormatTable, NamesListAndEndingsComeFromOneRowEach) {
  // The whole text is compared, so adding, renaming or reordering a format means changing this
  // line too.
  EXPECT_STREQ(IMAGE_FORMAT_LIST, "JPEG, PNG, BMP, GIF, HEIF/HEIC, AVIF, WebP or TIFF");
  // Case doesn't matter, and only the last ending counts: "beach.jpg.txt" is no picture. The
  // ending must match in full, so "jp" and "jpgx" fail, and it needs its dot, so plain "jpg"
  // fails. In "a.jpg/notes" the dot belongs to a folder, not to the file's name.
  struct Case {
    const char* name;
    bool picture;
  } cases[] = {
      {"beach.jpg", true},     {"BEACH.JPEG", true},       {"scan.Tif", true},
      {"scan.tiff", true},     {"IMG_0001.HEIC", true},    {"a.heif", true},
      {"a.avif", true},        {"a.webp", true},           {"a.bmp", true},
      {"a.gif", true},         {"a.png", true},            {"notes.txt", false},
      {"jpg", false},          {"beach.jpg.txt", false},   {"beach.jp", false},
      {"beach.jpgx", false},   {"trip.alb", false},        {"a.jpg/notes", false},
      {"", false},             {".", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(namedAsPicture(c.name), c.picture);
  }
}

}  // namespace
