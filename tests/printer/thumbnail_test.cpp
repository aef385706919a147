// The thumbnail service: upright thumbnails that fit their box, kept in the freedesktop cache
// under the names file managers use, made again when stale, and never failing for the cache.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/fault_env.h"
#include "vellumoire/printer/image.h"
#include "vellumoire/printer/thumbnail.h"
#include "tests/printer/encoded_pictures.h"
#include "tests/printer/quarter_colours.h"

using vellumoire::Image;
using vellumoire::ImageFormat;
using vellumoire::decodeImage;
using vellumoire::decodeImageFile;
using vellumoire::sniffImageFormat;

namespace {

using pictures::Rgb;
using quarters::name;
using quarters::near;
using quarters::pixelAt;
using quarters::quarterColours;

// A folder of pictures and a cache folder of its own ($XDG_CACHE_HOME) for each test.
class Thumbnails : public ::testing::Test {
 protected:
  // The variable and the faults belong to the whole process, so each test sets its own cache
  // folder and starts with no fault left over from another.
  void SetUp() override {
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    testing_support::resetFaults();
  }
  // Runs even when an ASSERT leaves a test early, so a fault still armed cannot reach the next
  // test.
  void TearDown() override {
    testing_support::resetFaults();
    unsetenv("XDG_CACHE_HOME");
  }
  std::string put(const std::string& name, const std::vector<unsigned char>& data) {
    std::string path = photos.file(name);
    pdftest::writeFile(path, std::string(data.begin(), data.end()));
    return path;
  }
  // A 600 x 400 photograph stored on its side (400 x 600, EXIF orientation 6).
  std::string photo(const std::string& name = "photo.jpg") { return put(name, encoded::orientedJpeg(600, 400, 6)); }
  // Counts files at any depth, temporary ones included, but not folders, so an empty cache tree
  // still counts as zero.
  std::size_t cacheFiles() {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(cache.path()))
      n += e.is_regular_file() ? 1 : 0;
    return n;
  }
  // Two separate folders, so that the pictures themselves never enter the count of cache files.
  pdftest::TempDir photos, cache;
};

TEST_F(Thumbnails, CacheNamesAreTheFileManagersOnes) {
  struct Case {
    const char* path;
    const char* uri;
  } cases[] = {
      {"/home/jens/photos/me.png", "file:///home/jens/photos/me.png"},
      {"/a b/c#d%e?.jpg", "file:///a%20b/c%23d%25e%3F.jpg"},
      {"/x/\xC3\xA9t\xC3\xA9.jpg", "file:///x/%C3%A9t%C3%A9.jpg"},  // UTF-8 bytes, each escaped
      {"/kept!$&'()*+,-.:=@_~/b", "file:///kept!$&'()*+,-.:=@_~/b"},
      {"/[x]{y}|^`\"<>;\\", "file:///%5Bx%5D%7By%7D%7C%5E%60%22%3C%3E%3B%5C"},
  };
  for (const Case& c : cases) EXPECT_EQ(thumbnails::fileUri(c.path), c.uri) << c.path;
  // The example of the thumbnail standard itself.
  EXPECT_EQ(thumbnails::cacheFileFor("/home/jens/photos/me.png", 128),
            cache.path() + "/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
  // Finding the folder at position 0 checks only the start of the path. The hashed file name is
  // checked in full by the example above.
  EXPECT_EQ(thumbnails::cacheFileFor("/p.jpg", 256).find(cache.path() + "/thumbnails/large/"), 0u);
  EXPECT_EQ(thumbnails::cacheFileFor("/p.jpg", 512).find(cache.path() + "/thumbnails/x-large/"), 0u);
  EXPECT_EQ(thumbnails::cacheFileFor("/p.jpg", 1024).find(cache.path() + "/thumbnails/xx-large/"), 0u);
  // 300 is not one of the four cache sizes, so there is no entry name for it.
  EXPECT_EQ(thumbnails::cacheFileFor("/p.jpg", 300), "");
}

TEST_F(Thumbnails, MadeOnceThenServedFromTheCache) {
  std::string path = photo();
  struct stat picture {};
  ASSERT_EQ(stat(path.c_str(), &picture), 0);
  struct Case {
    int box;
    int side;  // the cache size that serves it
    int width, height;
  } cases[] = {{256, 256, 256, 171}, {100, 128, 100, 67}, {600, 1024, 600, 400}};
  // A box is served from the smallest cache size that holds it: 100 from 128, 600 from 1024.
  // Heights are rounded: 400 * 256 / 600 is 170.7, so 171, and 400 * 100 / 600 is 66.7, so 67.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // The first round makes the entry, the second must find it and write nothing.
    for (bool second : {false, true}) {
      Image image;
      std::string why;
      thumbnails::Options options;
      ASSERT_TRUE(thumbnails::thumbnailOf(path.c_str(), c.box, c.box, image, why, &options)) << why;
      EXPECT_EQ(image.width, c.width);
      EXPECT_EQ(image.height, c.height);
      EXPECT_EQ(quarterColours(image), "red green blue yellow");
      EXPECT_EQ(options.fromCache, second);
      EXPECT_EQ(options.cacheWritten, !second);
    }
    std::string entry = thumbnails::cacheFileFor(path, c.side);
    struct stat st {};
    ASSERT_EQ(stat(entry.c_str(), &st), 0) << entry;
    // The mask drops the file type bits. What remains must let only the owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string png = pdftest::readFile(entry);
    // A PNG text chunk holds key, zero byte and value in a row. The zero is added as a single char
    // because a C string would end at it.
    EXPECT_NE(png.find(std::string("Thumb::URI") + '\0' + "file://" + path), std::string::npos);
    EXPECT_NE(png.find(std::string("Thumb::MTime") + '\0' + std::to_string(picture.st_mtime)), std::string::npos);
    Image kept;
    std::string why;
    // The box is far larger than any cache size, so the entry is decoded at its own size.
    ASSERT_TRUE(decodeImageFile(entry.c_str(), 5000, 5000, kept, why)) << why;
    EXPECT_EQ(std::max(kept.width, kept.height), std::min(c.side, 600));  // never enlarged
  }
  // One entry for each of the three sizes: the second rounds added none and no temporary file
  // stayed behind.
  EXPECT_EQ(cacheFiles(), 3u);
}

// A print asks for the cache size nearest its cell, also one below it, so that a cell a little
// over 512 pixels does not keep a 1,024-pixel thumbnail.
TEST_F(Thumbnails, APrintTakesTheNearestCacheSize) {
  std::string path = photo();
  struct Case {
    int box;
    int side;
  } cases[] = {{528, 512}, {700, 512}, {800, 1024}, {256, 256}, {190, 128}, {200, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    Image image;
    std::string why;
    thumbnails::Options options;
    options.nearestCacheSize = true;
    ASSERT_TRUE(thumbnails::thumbnailOf(path.c_str(), c.box, c.box, image, why, &options)) << why;
    EXPECT_LE(std::max(image.width, image.height), c.box);  // it still fits the box
    struct stat st {};
    EXPECT_EQ(stat(thumbnails::cacheFileFor(path, c.side).c_str(), &st), 0);
  }
  EXPECT_EQ(cacheFiles(), 4u);  // 128, 256, 512 and 1024: one each
}

TEST_F(Thumbnails, StaleForeignAndDamagedEntriesAreMadeAgain) {
  std::string path = photo();
  std::string entry = thumbnails::cacheFileFor(path, 256);
  struct stat picture {};
  ASSERT_EQ(stat(path.c_str(), &picture), 0);
  // An entry as another program writes it: all grey, with the texts of the standard.
  auto entryOf = [&](const std::string& uri, long long mtime) {
    // Grey where the photograph is coloured, so the colours of the result tell whether this entry
    // was served or a new thumbnail made.
    std::vector<unsigned char> png = pictures::pngOf(std::vector<Rgb>(96 * 64, Rgb{128, 128, 128}), 96, 64);
    std::string texts;
    for (auto [key, value] : {std::pair<std::string, std::string>{"Thumb::URI", uri},
                              {"Thumb::MTime", std::to_string(mtime)}}) {
      std::string body = key + '\0' + value;
      // A chunk starts with the length of its body in four bytes, highest first, not counting type
      // or CRC. The first two stay zero, which is enough for bodies under 65536 bytes.
      std::string chunk = {0, 0, static_cast<char>(body.size() >> 8), static_cast<char>(body.size())};
      chunk += "tEXt" + body + std::string(4, '\0');  // the CRC is not checked by readers of texts
      texts += chunk;
    }
    std::string bytes(png.begin(), png.end());
    // 33 is 8 bytes of signature plus 25 of header chunk: 4 length, 4 type, 13 data, 4 CRC.
    bytes.insert(33, texts);  // after the signature and the header chunk
    return bytes;
  };
  std::string uri = thumbnails::fileUri(path);
  struct Case {
    const char* what;
    std::string entry;
    bool used;
  } cases[] = {
      {"made by another program for this picture", entryOf(uri, picture.st_mtime), true},
      {"of an older version of the picture", entryOf(uri, picture.st_mtime - 60), false},
      {"of another picture", entryOf(uri + "x", picture.st_mtime), false},
      {"without its texts", std::string(reinterpret_cast<const char*>(pictures::pngOf(pictures::quarters(8, 8), 8, 8).data()), 0), false},
      {"cut short", entryOf(uri, picture.st_mtime).substr(0, 120), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No thumbnail has been made yet in the first round, so the folder for the entry may not
    // exist.
    std::filesystem::create_directories(std::filesystem::path(entry).parent_path());
    // Replaces whatever the round before left under the same name, so every case starts from its
    // own entry.
    pdftest::writeFile(entry, c.entry);
    Image image;
    std::string why;
    thumbnails::Options options;
    ASSERT_TRUE(thumbnails::thumbnailOf(path.c_str(), 256, 256, image, why, &options)) << why;
    EXPECT_EQ(options.fromCache, c.used);
    EXPECT_EQ(quarterColours(image), c.used ? "grey grey grey grey" : "red green blue yellow");
    // An entry that is turned down must also be replaced, not just passed over.
    EXPECT_EQ(options.cacheWritten, !c.used);
  }
}

TEST_F(Thumbnails, ACacheThatCannotBeWrittenNeverFailsAThumbnail) {
  std::string path = photo();
  Image image;
  std::string why;
  thumbnails::Options options;
  // A write of the entry fails (a full disk): no entry, no temporary file left behind.
  testing_support::failFileCallAt(1, ENOSPC, testing_support::CALL_WRITE);
  ASSERT_TRUE(thumbnails::thumbnailOf(path.c_str(), 256, 256, image, why, &options)) << why;
  EXPECT_FALSE(options.cacheWritten);
  EXPECT_EQ(cacheFiles(), 0u);
  testing_support::resetFaults();
  // The cache folder cannot be made: a file stands where it should be.
  std::string blocked = photos.file("cache");
  pdftest::writeFile(blocked, "not a folder");
  // Points the service at a plain file, in which no thumbnails folder can be made. TearDown clears
  // the variable again.
  setenv("XDG_CACHE_HOME", blocked.c_str(), 1);
  ASSERT_TRUE(thumbnails::thumbnailOf(path.c_str(), 256, 256, image, why, &options)) << why;
  EXPECT_FALSE(options.cacheWritten);
  EXPECT_EQ(quarterColours(image), "red green blue yellow");
}

TEST_F(Thumbnails, NewFilesOfKilledWritersAreRemovedByTheNextWriter) {
  // A writer that is gone: a child that has ended.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string gone = std::to_string(child), self = std::to_string(getpid());
  const std::filesystem::path large = cache.path() + "/thumbnails/large";
  std::filesystem::create_directories(large);
  struct Case {
    std::string name;
    bool kept;
  } cases[] = {
      {"0123456789abcdef0123456789abcdef.png.tmp-" + gone + "-3", false},
      {"a.png.tmp-1-2.tmp-" + gone + "-0", false},
      {"0123456789abcdef0123456789abcdef.png.tmp-" + self + "-5", true},  // still writing
      {"notes.tmp-" + gone + "-x", true},
      {"notes.tmp-" + gone, true},
      {"notes-" + gone + "-1", true},
      {"d.png.tmp-" + gone + "-1/inside", true},  // a folder is no new file
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories((large / c.name).parent_path());
    pdftest::writeFile((large / c.name).string(), "part of a thumbnail");
  }
  std::string path = photo();
  Image image;
  std::string why;
  thumbnails::Options options;
  ASSERT_TRUE(thumbnails::thumbnailOf(path.c_str(), 256, 256, image, why, &options)) << why;
  EXPECT_TRUE(options.cacheWritten);
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(large / c.name), c.kept) << c.name;
}

TEST_F(Thumbnails, ARelativeHomeHoldsNoCache) {
  const char* home = std::getenv("HOME");
  const std::string saved = home != nullptr ? home : "";
  unsetenv("XDG_CACHE_HOME");
  for (const char* relative : {"relative-home", "./here", "~"}) {
    SCOPED_TRACE(relative);
    setenv("HOME", relative, 1);
    std::string file = thumbnails::cacheFileFor("/p.jpg", 256);
    EXPECT_TRUE(file.empty() || file[0] == '/') << file;
  }
  setenv("XDG_CACHE_HOME", "relative-cache", 1);
  std::string file = thumbnails::cacheFileFor("/p.jpg", 256);
  EXPECT_TRUE(file.empty() || file[0] == '/') << file;
  if (home != nullptr) setenv("HOME", saved.c_str(), 1);
  else unsetenv("HOME");
}

TEST_F(Thumbnails, LargeBoxesMissingFilesAndOtherFilesLeaveTheCacheAlone) {
  std::string path = photo();
  Image image;
  std::string why;
  thumbnails::Options options;
  // The 2000 side is beyond the largest cache size, 1024, so nothing is stored. The height of 300
  // sets the scale: 600 * 300 / 400 is 450 wide.
  ASSERT_TRUE(thumbnails::thumbnailOf(path.c_str(), 2000, 300, image, why, &options)) << why;
  EXPECT_EQ(image.height, 300);
  EXPECT_EQ(image.width, 450);
  EXPECT_FALSE(options.cacheWritten);
  options.useCache = false;
  ASSERT_TRUE(thumbnails::thumbnailOf(path.c_str(), 256, 256, image, why, &options)) << why;
  EXPECT_FALSE(options.cacheWritten);
  // The cache is switched on again, so the failures below show that a bad picture leaves no entry
  // even then.
  options.useCache = true;
  EXPECT_FALSE(thumbnails::thumbnailOf(photos.file("gone.jpg").c_str(), 256, 256, image, why, &options));
  EXPECT_EQ(why, "the picture file is missing");
  // The name claims a JPEG but the content is text, and the content decides.
  std::string text = put("notes.jpg", encoded::bytesOf("these are no pixels"));
  EXPECT_FALSE(thumbnails::thumbnailOf(text.c_str(), 256, 256, image, why, &options));
  EXPECT_NE(why.find("not a picture"), std::string::npos) << why;
  EXPECT_EQ(cacheFiles(), 0u);
}

TEST_F(Thumbnails, EveryFormatAsPngForTheBrowser) {
  struct Case {
    const char* what;
    std::vector<unsigned char> data;
  } cases[] = {
      {"JPEG", encoded::orientedJpeg(300, 200, 8)},
      {"HEIC", encoded::heic(300, 200, 6)},
      {"AVIF", encoded::avif(300, 200, 3)},
      {"WebP", encoded::webp(300, 200, 5)},
      {"TIFF", encoded::tiff(300, 200, encoded::TiffLayout::Rgb16, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The ending says nothing of the format, so it has to be found from the bytes.
    std::string path = put(std::string(c.what) + ".pic", c.data);
    std::string png, why;
    ASSERT_TRUE(thumbnails::thumbnailPng(path.c_str(), 64, png, why)) << why;
    Image image;
    // Whatever format went in, the bytes that come out must be PNG.
    ASSERT_EQ(sniffImageFormat(reinterpret_cast<const unsigned char*>(png.data()), png.size()), ImageFormat::Png);
    ASSERT_TRUE(decodeImage(reinterpret_cast<const unsigned char*>(png.data()), png.size(), 1000, 1000, image, why));
    EXPECT_EQ(image.width, 64);
    // 200 * 64 / 300 is 42.7, rounded to 43. Orientations 5 to 8 are stored on their side, so left
    // unturned they would come out 43 x 64.
    EXPECT_EQ(image.height, 43);
    EXPECT_EQ(quarterColours(image), "red green blue yellow");
  }
}

}  // namespace

namespace {

// A picture that decodes only in part (cut short, or garbled in its middle: the decoder warns
// and fills the rest grey) is shown with what is wrong with it, whether its thumbnail is made
// afresh, taken from the cache or decoded for a box larger than the cache's, as PNG too:
// before, the damage was lost in the scaling and the cache, and the page showed a grey box.
TEST_F(Thumbnails, APictureDecodedInPartSaysWhatIsWrong) {
  std::vector<unsigned char> whole = encoded::orientedJpeg(600, 400, 1);
  std::vector<unsigned char> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  std::vector<unsigned char> garbled = whole;
  for (std::size_t i = garbled.size() / 2; i < garbled.size() / 2 + 64; ++i) garbled[i] = 0x00;
  struct Case {
    const char* what;
    std::vector<unsigned char> data;
    bool damaged;
  } cases[] = {{"whole", whole, false}, {"cut short", cut, true}, {"garbled", garbled, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = put(std::string(c.what) + ".jpg", c.data);
    for (int box : {256, 256, 2000}) {  // made, then from the cache; then afresh
      Image image;
      std::string why;
      thumbnails::Options options;
      ASSERT_TRUE(thumbnails::thumbnailOf(path.c_str(), box, box, image, why, &options)) << why;
      EXPECT_EQ(image.damage.rfind("the JPEG picture is damaged: ", 0) == 0, c.damaged) << box << ": " << image.damage;
      std::string png;
      thumbnails::Options pngOptions;
      ASSERT_TRUE(thumbnails::hostThumbnailPng(path, box, png, why, &pngOptions)) << why;
      EXPECT_EQ(pngOptions.damage, image.damage) << box;
    }
  }
}

}  // namespace
