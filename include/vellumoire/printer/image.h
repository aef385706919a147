#pragma once
// Pictures decoded for printing and thumbnails: JPEG, PNG, BMP, GIF, HEIF/HEIC, AVIF, WebP
// and TIFF, each turned upright after its orientation (EXIF in JPEG, HEIF, AVIF and WebP; the
// transformations of a HEIF file; TIFF's orientation tag). Large pictures are scaled down
// while they are decoded, so that memory stays bounded.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vellumoire/platform/export.h"
#include "vellumoire/printer/image_formats.h"

namespace vellumoire {

// Unknown, then one member for each row of image_formats.h.
enum class ImageFormat {
  Unknown,
#define VELLUMOIRE_FORMAT_ID(id, ...) id,
  VELLUMOIRE_IMAGE_FORMATS(VELLUMOIRE_FORMAT_ID)
#undef VELLUMOIRE_FORMAT_ID
};

// The format a file's first bytes show. SNIFF_BYTES of them are enough for every format (a
// HEIF file lists its brands in its first box).
constexpr std::size_t SNIFF_BYTES = 64;
OUTSIDE_API ImageFormat sniffImageFormat(const unsigned char* data, std::size_t length);
// The format's name ("JPEG", "HEIF", "WebP", ...), "unknown" for Unknown.
OUTSIDE_API const char* imageFormatName(ImageFormat format);
// The formats read, for messages and help: "JPEG, PNG, ..., WebP or TIFF".
OUTSIDE_API extern const char* const IMAGE_FORMAT_LIST;
// Whether a file name ends as a picture's of a format read (".jpg", ".HEIC", ...: the endings
// of image_formats.h, in any letter case). What a file holds is told by sniffImageFormat.
OUTSIDE_API bool namedAsPicture(const std::string& fileName);

// Whether a file (the library's ANSI path) is a picture in one of those formats, told by its
// first bytes whatever its name says. `why` says what is wrong when it is not a picture ("not a
// picture (...)") or cannot be read ("cannot be read: ...").
enum class PictureCheck { Picture, NotPicture, Unreadable };
OUTSIDE_API PictureCheck checkPictureFile(const std::string& ansiPath, std::string& why);
// The same by the same one open, and for a file of at most wholeLimit bytes all its bytes into
// `whole` (`read` true) for a caller that needs them, so that it need not open the file again.
// A larger file is sniffed by its first bytes alone (`read` false, `whole` empty).
OUTSIDE_API PictureCheck checkPictureFile(const std::string& ansiPath, std::string& why,
                                          std::size_t wholeLimit,
                                          std::vector<unsigned char>& whole, bool& read);

struct Image {
  int width = 0;
  int height = 0;
  // Premultiplied ARGB, 32 bits a pixel, native-endian (cairo's ARGB32), rows of `stride` bytes.
  int stride = 0;
  std::vector<std::uint32_t> pixels;
  // What the decoder found wrong in data it still decoded ("the JPEG picture is damaged:
  // Premature end of JPEG file"): the picture shows, with part of it grey; empty when none.
  std::string damage;
  // The same pixels as JPEG data, made where the picture was made (a print's workers make it
  // ahead of the page that embeds it, so that the page's thread does not compress); none when
  // empty. Whatever changes the pixels drops it.
  std::shared_ptr<const std::vector<unsigned char>> jpeg;
};

// Decodes a picture so that it fits within maxWidth x maxHeight pixels (keeping its aspect
// ratio, upright after the EXIF orientation). False with `why` set when the data is not a
// picture that can be decoded; never reads past `length`.
OUTSIDE_API bool decodeImage(const unsigned char* data, std::size_t length, int maxWidth,
                             int maxHeight,
                             Image& out, std::string& why);
// The bytes of a picture file (ANSI path, through the platform's file door), at most 256 MB.
// False with `why` set when it cannot be read.
OUTSIDE_API bool readPictureFile(const char* path, std::vector<unsigned char>& data, std::string& why);
// Decoding from a file (ANSI path, through the platform's file door).
OUTSIDE_API bool decodeImageFile(const char* path, int maxWidth, int maxHeight, Image& out,
                                 std::string& why);

}  // namespace vellumoire
