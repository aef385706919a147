// Reading a photograph's facts: pictures made here, with EXIF written into them by exiv2.

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <exiv2/exiv2.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "vellumoire/metadata/photo_facts.h"
#include "tests/support/temp_folder.h"

namespace {

using Tags = std::map<std::string, std::string>;

// Encodes an evenly grey picture in memory, without any EXIF, so that the tags a test sees are the
// ones it wrote itself.
std::string plainJpeg(int width, int height) {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  // With a null buffer and size 0 libjpeg allocates the memory itself and leaves it to the caller
  // to free.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that has to be set first.
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  // One row of width * 3 bytes serves for every scanline, as all rows are alike.
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3, 128);
  for (int y = 0; y < height; ++y) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  // Buffer and size get their final values only here, so the bytes are copied out after this call
  // and before the free.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

// A JPEG file with those EXIF tags (values in exiv2's text form: "1/250", "Canon").
void writeJpegWith(const std::string& path, const Tags& tags, int width = 60, int height = 40) {
  std::string bytes = plainJpeg(width, height);
  FILE* f = std::fopen(path.c_str(), "wb");
  // A fatal assertion leaves only this helper; the test that called it runs on.
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // Without tags exiv2 never touches the file, and it stays exactly as libjpeg made it.
  if (tags.empty()) return;
  auto image = Exiv2::ImageFactory::open(path);
  Exiv2::ExifData exif;
  // exiv2 parses the text into the type of the tag, so "1/250" is stored as a rational number and
  // not as a string.
  for (const auto& [key, value] : tags) exif[key] = value;
  image->setExifData(exif);
  image->writeMetadata();
}

}  // namespace

class PhotoFactsTest : public testing::Test {
 protected:
  // Expects success, so it serves only files that can be opened; the test for a missing file calls
  // readPhotoFacts directly. A failure here is not fatal, and the facts are returned as the reader
  // left them.
  metadata::PhotoFacts read(const std::string& name) {
    metadata::PhotoFacts facts;
    std::string why;
    EXPECT_TRUE(metadata::readPhotoFacts(folder_.lib(name).c_str(), facts, why)) << why;
    return facts;
  }
  // The folder names each file in two ways: tests write through host() and the reader is given
  // lib().
  testing_support::TempFolder folder_{"album-facts-"};
};

TEST_F(PhotoFactsTest, ACameraPicture) {
  writeJpegWith(folder_.host("IMG_0001.JPG"),
                {{"Exif.Image.Make", "Canon"},
                 {"Exif.Image.Model", "Canon EOS R6"},
                 {"Exif.Photo.DateTimeOriginal", "2024:07:14 10:31:05"},
                 {"Exif.Image.DateTime", "2024:08:01 09:00:00"},
                 {"Exif.Photo.LensModel", "RF24-105mm F4 L IS USM"},
                 {"Exif.Photo.ExposureTime", "1/250"},
                 {"Exif.Photo.FNumber", "56/10"},
                 {"Exif.Photo.ISOSpeedRatings", "200"},
                 {"Exif.Photo.FocalLength", "50/1"}});
  metadata::PhotoFacts f = read("IMG_0001.JPG");
  // Two dates are present, and the original one wins over the later Exif.Image.DateTime.
  EXPECT_EQ(f.taken, "2024-07-14 10:31:05");
  // The model already begins with the make, so "Canon" is not put in front again.
  EXPECT_EQ(f.camera, "Canon EOS R6");
  EXPECT_EQ(f.lens, "RF24-105mm F4 L IS USM");
  EXPECT_EQ(f.exposure, "1/250 s");
  // The stored fraction is worked out: 56/10 gives 5.6.
  EXPECT_EQ(f.aperture, "f/5.6");
  EXPECT_EQ(f.iso, "ISO 200");
  EXPECT_EQ(f.focalLength, "50 mm");
  EXPECT_EQ(f.width, 60);
  EXPECT_EQ(f.height, 40);
  EXPECT_EQ(f.format, "JPEG");
  EXPECT_EQ(f.fileSize, static_cast<long long>(folder_.contentOf("IMG_0001.JPG").size()));
  EXPECT_EQ(f.hostPath, folder_.host("IMG_0001.JPG"));
  // The time of writing differs with each run, so only the length is checked: "2024-07-14
  // 10:31:05" has 19 characters.
  EXPECT_EQ(f.modified.size(), 19u) << f.modified;
  EXPECT_EQ(metadata::takenOrModified(f), f.taken);
}

// Each row writes its tags into a fresh 60 by 40 picture and lists the facts expected. Exposures
// are told in two forms: 2/1 becomes "2 s" and 1/2 becomes "0.5 s", while 1/250 in the test above
// stays a fraction. A zero denominator gives no text at all.
TEST_F(PhotoFactsTest, WhatTheTagsSay) {
  struct Case {
    const char* name;
    Tags tags;
    std::string taken, camera, exposure;
    int width, height;
  };
  const Case cases[] = {
      // A camera without a clock writes zeros: the next date in line is taken.
      {"zeros", {{"Exif.Photo.DateTimeOriginal", "0000:00:00 00:00:00"},
                 {"Exif.Image.DateTime", "2020:01:02 03:04:05"}},
       "2020-01-02 03:04:05", "", "", 60, 40},
      {"digitized", {{"Exif.Photo.DateTimeDigitized", "2019:12:31 23:59:59"}},
       "2019-12-31 23:59:59", "", "", 60, 40},
      {"not a time", {{"Exif.Photo.DateTimeOriginal", "yesterday"}}, "", "", "", 60, 40},
      // The make is said once, also when the model does not repeat it.
      {"make apart", {{"Exif.Image.Make", "NIKON"}, {"Exif.Image.Model", "D750"}}, "",
       "NIKON D750", "", 60, 40},
      {"make in other case", {{"Exif.Image.Make", "SONY"}, {"Exif.Image.Model", "Sony ILCE-7M3"}},
       "", "Sony ILCE-7M3", "", 60, 40},
      {"padded", {{"Exif.Image.Model", "  Pixel 7  "}}, "", "Pixel 7", "", 60, 40},
      // Bytes that are no UTF-8 are read as Latin-1.
      {"latin-1", {{"Exif.Image.Model", "Caf\xE9"}}, "", "Caf\xC3\xA9", "", 60, 40},
      {"long exposure", {{"Exif.Photo.ExposureTime", "2/1"}}, "", "", "2 s", 60, 40},
      {"half second", {{"Exif.Photo.ExposureTime", "1/2"}}, "", "", "0.5 s", 60, 40},
      {"no denominator", {{"Exif.Photo.ExposureTime", "1/0"}}, "", "", "", 60, 40},
      // Turned a quarter: the picture is shown upright, taller than wide.
      {"turned", {{"Exif.Image.Orientation", "6"}}, "", "", "", 40, 60},
      {"upside down", {{"Exif.Image.Orientation", "3"}}, "", "", "", 60, 40},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Files are numbered, case1.jpg and so on, so no row reads tags left by another.
    std::string name = "case" + std::to_string(++n) + ".jpg";
    writeJpegWith(folder_.host(name), c.tags);
    metadata::PhotoFacts f = read(name);
    EXPECT_EQ(f.taken, c.taken) << c.name;
    EXPECT_EQ(f.camera, c.camera) << c.name;
    EXPECT_EQ(f.exposure, c.exposure) << c.name;
    EXPECT_EQ(f.width, c.width) << c.name;
    EXPECT_EQ(f.height, c.height) << c.name;
  }
}

TEST_F(PhotoFactsTest, FilesThatTellLittle) {
  writeJpegWith(folder_.host("plain.jpg"), {}, 33, 21);
  metadata::PhotoFacts plain = read("plain.jpg");
  EXPECT_EQ(plain.taken, "");
  EXPECT_EQ(plain.camera, "");
  EXPECT_EQ(plain.width, 33);
  EXPECT_EQ(plain.height, 21);
  // With no date in the tags, the file's modification time stands in.
  EXPECT_EQ(metadata::takenOrModified(plain), plain.modified);
  EXPECT_FALSE(plain.modified.empty());

  // A JPEG cut short after its header, and bytes of no picture: read, nothing told.
  std::string jpeg = plainJpeg(20, 20);
  // Thirty bytes keep the JPEG signature but end before the frame header that holds the
  // dimensions, hence a known format and a width of 0.
  folder_.put("cut.jpg", jpeg.substr(0, 30));
  folder_.put("notes.txt", "a line of text, not a picture\n");
  for (const char* name : {"cut.jpg", "notes.txt"}) {
    metadata::PhotoFacts f = read(name);
    EXPECT_EQ(f.taken, "") << name;
    EXPECT_EQ(f.width, 0) << name;
    EXPECT_GT(f.fileSize, 0) << name;
  }
  EXPECT_EQ(read("cut.jpg").format, "JPEG");
  EXPECT_EQ(read("notes.txt").format, "");

  metadata::PhotoFacts f;
  std::string why;
  // Only here does the reader return false: a file that tells nothing still counts as read, one
  // that cannot be opened does not, and the reason is put into why.
  EXPECT_FALSE(metadata::readPhotoFacts(folder_.lib("missing.jpg").c_str(), f, why));
  EXPECT_NE(why.find("cannot be opened"), std::string::npos) << why;
}

// A picture larger than the head that is read first, its metadata after the pixels: the
// whole file is read.
TEST_F(PhotoFactsTest, MetadataAfterALargeHead) {
  std::string jpeg = plainJpeg(16, 16);
  // Comment segments of 64 KB, 1.3 MB in all, before the EXIF segment.
  std::string big;
  // Each segment is a two-byte marker followed by 0xFFF0 = 65520 bytes, so twenty of them make 20
  // * 65522 = 1,310,440 bytes.
  for (int i = 0; i < 20; ++i) {
    big += "\xFF\xFE";
    big += static_cast<char>(0xFF);
    big += static_cast<char>(0xF0);
    // The length field of a JPEG segment counts its own two bytes, so the filler is two shorter
    // than the length given.
    big += std::string(0xFFF0 - 2, 'x');
  }
  std::string exifFile = folder_.host("exif.jpg");
  writeJpegWith(exifFile, {{"Exif.Photo.DateTimeOriginal", "2001:02:03 04:05:06"}}, 16, 16);
  std::string withExif = folder_.contentOf("exif.jpg");
  // SOI, the comments, then the rest (APP1 with EXIF, and the picture).
  folder_.put("late.jpg", withExif.substr(0, 2) + big + withExif.substr(2));
  // Checks the premise: the comments alone must push the EXIF data past the first 1,048,576 bytes.
  ASSERT_GT(folder_.contentOf("late.jpg").size(), 1u << 20);
  EXPECT_EQ(read("late.jpg").taken, "2001-02-03 04:05:06");
}
