// Telling a picture file's format from its first bytes: the sniff of each row of the format
// table, and the check of a file.

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"
#include "outside/printer/image_decoders.h"

using vellumoire::IMAGE_FORMAT_LIST;
using vellumoire::ImageFormat;
using vellumoire::PictureCheck;
using vellumoire::SNIFF_BYTES;
using vellumoire::checkPictureFile;
using vellumoire::sniffImageFormat;

using platform::MODE_PICTURE_READ;

namespace {

// b must have four readable bytes; the list ends with a null pointer.
bool isBrand(const unsigned char* b, const char* const* brands) {
  for (; *brands != nullptr; ++brands)
    if (std::memcmp(b, *brands, 4) == 0) return true;
  return false;
}

// An ISO media file's first box, "ftyp": its size, then the major brand at 8 and the
// compatible brands from 16 to the box's end. HEIF and AVIF are told apart by their brands.
ImageFormat isoBrands(const unsigned char* data, std::size_t length) {
  if (length < 16 || std::memcmp(data + 4, "ftyp", 4) != 0) return ImageFormat::Unknown;
  std::size_t boxSize = (static_cast<std::size_t>(data[0]) << 24) | (static_cast<std::size_t>(data[1]) << 16) |
                        (static_cast<std::size_t>(data[2]) << 8) | data[3];
  if (boxSize < 16) return ImageFormat::Unknown;
  static const char* const kHevc[] = {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs", nullptr};
  static const char* const kAv1[] = {"avif", "avis", nullptr};
  static const char* const kGeneric[] = {"mif1", "msf1", "miaf", nullptr};
  if (isBrand(data + 8, kAv1)) return ImageFormat::Avif;
  if (isBrand(data + 8, kHevc)) return ImageFormat::Heif;
  std::size_t end = boxSize < length ? boxSize : length;
  bool hevc = false, av1 = false, generic = isBrand(data + 8, kGeneric);
  for (std::size_t at = 16; at + 4 <= end; at += 4) {
    hevc = hevc || isBrand(data + at, kHevc);
    av1 = av1 || isBrand(data + at, kAv1);
    generic = generic || isBrand(data + at, kGeneric);
  }
  if (hevc) return ImageFormat::Heif;
  if (av1) return ImageFormat::Avif;
  return generic ? ImageFormat::Heif : ImageFormat::Unknown;
}

}  // namespace

namespace imaging {

bool sniffJpeg(const unsigned char* data, std::size_t length) {
  return length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool sniffPng(const unsigned char* data, std::size_t length) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return length >= 8 && std::memcmp(data, kPng, 8) == 0;
}

bool sniffGif(const unsigned char* data, std::size_t length) {
  return length >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

// A bitmap file header: "BM", then (at 14) the size of an info header we know.
bool sniffBmp(const unsigned char* data, std::size_t length) {
  if (length < 18 || data[0] != 'B' || data[1] != 'M') return false;
  unsigned long infoSize = static_cast<unsigned long>(data[14]) | (static_cast<unsigned long>(data[15]) << 8) |
                           (static_cast<unsigned long>(data[16]) << 16) |
                           (static_cast<unsigned long>(data[17]) << 24);
  return infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 ||
         infoSize == 108 || infoSize == 124;
}

// RIFF, a 32-bit size, then the form type.
bool sniffWebp(const unsigned char* data, std::size_t length) {
  return length >= 16 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBPVP8", 7) == 0;
}

// TIFF's byte order, then 42 (or 43 for a big TIFF) in that order.
bool sniffTiff(const unsigned char* data, std::size_t length) {
  return length >= 8 && ((data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0) ||
                         (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43)));
}

bool sniffHeif(const unsigned char* data, std::size_t length) { return isoBrands(data, length) == ImageFormat::Heif; }
bool sniffAvif(const unsigned char* data, std::size_t length) { return isoBrands(data, length) == ImageFormat::Avif; }

}  // namespace imaging

PictureCheck vellumoire::checkPictureFile(const std::string& ansiPath, std::string& why) {
  std::vector<unsigned char> none;
  bool read = false;
  return checkPictureFile(ansiPath, why, 0, none, read);
}

PictureCheck vellumoire::checkPictureFile(const std::string& ansiPath, std::string& why,
                                          std::size_t wholeLimit,
                                          std::vector<unsigned char>& whole, bool& read) {
  whole.clear();
  read = false;
  unsigned char head[SNIFF_BYTES];
  const unsigned char* data = head;
  long got = -1;
  int error = 0;
  platform::FileHandle f = platform::fileOpen(ansiPath.c_str(), MODE_PICTURE_READ);
  if (f == platform::NO_FILE) {
    error = platform::lastFileError();
  } else {
    long size = wholeLimit > 0 ? platform::fileSize(f) : -1;
    if (size >= 0 && static_cast<unsigned long>(size) <= wholeLimit) {
      try {
        whole.resize(static_cast<std::size_t>(size));
      } catch (const std::bad_alloc&) {
        size = -1;  // sniffed by its first bytes; the caller reads the rest itself
      }
    }
    if (size >= 0 && static_cast<unsigned long>(size) <= wholeLimit) {
      // Its size in one read; a file that grew meanwhile is sniffed but not taken as whole.
      got = platform::fileRead(f, whole.data(), whole.size());
      error = platform::lastFileError();
      data = whole.data();
      read = got == size;
    } else {
      got = platform::fileRead(f, head, sizeof head);
      error = platform::lastFileError();
    }
    platform::fileClose(f);
  }
  if (got < 0) {
    read = false;
    whole.clear();
    why = std::string("cannot be read: ") + std::strerror(error != 0 ? error : EIO);
    return PictureCheck::Unreadable;
  }
  bool picture = sniffImageFormat(data, static_cast<std::size_t>(got)) != ImageFormat::Unknown;
  if (!picture || !read) {
    read = false;
    whole.clear();
  }
  if (!picture) {
    why = std::string("not a picture (") + IMAGE_FORMAT_LIST + ")";
    return PictureCheck::NotPicture;
  }
  return PictureCheck::Picture;
}
