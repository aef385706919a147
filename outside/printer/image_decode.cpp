// Decoding a picture: the format is told from its first bytes, never from its name.

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"
#include "outside/printer/image_decoders.h"

using vellumoire::IMAGE_FORMAT_LIST;
using vellumoire::Image;
using vellumoire::decodeImage;
using vellumoire::decodeImageFile;
using vellumoire::readPictureFile;
using vellumoire::sniffImageFormat;

using platform::MODE_PICTURE_READ;

namespace {

// Picks a decoder by the data's first bytes and runs it, and also reads picture files into memory.
// The entry points end in decodeInto and differ in the two boxes they give it, one for the decoded
// picture and one that an embedded thumbnail must satisfy. A failure returns false with a reason
// in `why`, and running out of memory is reported the same way instead of being thrown on.
constexpr long MAX_FILE_BYTES = 256L << 20;

// Call it straight after the failed file operation, since it reads the last error recorded. An
// error of 0 is reported as EIO, so that the message never describes a success.
std::string fileWhy(const char* doing) {
  int error = platform::lastFileError();
  if (error == ENOENT) return "the picture file is missing";
  return std::string("the picture file cannot be ") + doing + ": " +
         std::strerror(error != 0 ? error : EIO);
}

}  // namespace

namespace {

// Decodes into maxWidth x maxHeight; a HEIF file's embedded thumbnail is taken when it is at
// least thumbnailWidth x thumbnailHeight.
bool decodeInto(const unsigned char* data, std::size_t length, int maxWidth, int maxHeight,
                int thumbnailWidth, int thumbnailHeight, Image& out, std::string& why) {
  try {
    // Emptied before the first check, so a refused request does not leave the caller's earlier
    // picture in place.
    out = Image();
    if (maxWidth <= 0 || maxHeight <= 0) {
      why = "no room to draw the picture";
      return false;
    }
    imaging::DecodeRequest request;
    request.data = data;
    request.length = length;
    request.maxWidth = maxWidth;
    request.maxHeight = maxHeight;
    request.previewWidth = thumbnailWidth;
    request.previewHeight = thumbnailHeight;
    request.format = sniffImageFormat(data, length);
    imaging::Decoder decode = imaging::decoderOf(request.format);
    if (decode == nullptr) {
      why = std::string("not a picture in a format we read (") + IMAGE_FORMAT_LIST + ")";
      return false;
    }
    if (decode(request, out, why)) return true;
    // A decoder may fail after filling some rows; the partial picture is dropped.
    out = Image();
    return false;
  } catch (const std::bad_alloc&) {
    out = Image();
    why = "out of memory";
    return false;
  }
}

// Stops at INT_MAX instead of overflowing: 1,500,000,000 gives 2,147,483,647. Zero stays zero and
// is refused by decodeInto.
int twice(int side) { return side > INT_MAX / 2 ? INT_MAX : side * 2; }

}  // namespace

bool vellumoire::decodeImage(const unsigned char* data, std::size_t length, int maxWidth, int maxHeight,
                             Image& out, std::string& why) {
  return decodeInto(data, length, maxWidth, maxHeight, maxWidth, maxHeight, out, why);
}

// On success `data` holds the bytes read, which for an empty file is none; on failure it is left
// empty.
bool vellumoire::readPictureFile(const char* path, std::vector<unsigned char>& data, std::string& why) {
  try {
    data.clear();
    if (path == nullptr || path[0] == '\0') {
      why = "the picture has no path";
      return false;
    }
    platform::FileHandle file = platform::fileOpen(path, MODE_PICTURE_READ);
    if (file == platform::NO_FILE) {
      why = fileWhy("opened");
      return false;
    }
    long size = platform::fileSize(file);
    bool ok = size >= 0;
    if (!ok) why = fileWhy("read");
    else if (size > MAX_FILE_BYTES) {
      ok = false;
      why = "the picture file is too large (over 256 MB)";
    }
    if (ok) {
      data.resize(static_cast<std::size_t>(size));
      std::size_t got = 0;
      // One read may deliver fewer bytes than asked for, so reading goes on from `got` until the
      // buffer is full, the file ends or an error comes.
      while (got < data.size()) {
        long n = platform::fileRead(file, data.data() + got, data.size() - got);
        if (n < 0) {
          ok = false;
          why = fileWhy("read");
          break;
        }
        if (n == 0) break;  // shorter than its size said: decode what is there
        got += static_cast<std::size_t>(n);
      }
      // Cuts off the zero bytes that resize put after the last byte read.
      data.resize(got);
    }
    platform::fileClose(file);
    if (!ok) data.clear();
    return ok;
  } catch (const std::bad_alloc&) {
    data.clear();
    why = "out of memory";
    return false;
  }
}

bool vellumoire::decodeImageFile(const char* path, int maxWidth, int maxHeight, Image& out, std::string& why) {
  // Needed here as well, because a failed read returns before decodeInto can empty `out`.
  out = Image();
  std::vector<unsigned char> data;
  if (!readPictureFile(path, data, why)) return false;
  return decodeImage(data.data(), data.size(), maxWidth, maxHeight, out, why);
}

namespace imaging {

// Only the decoding box is doubled. For 800 x 600 the picture may come out as large as 1600 x
// 1200, yet a thumbnail is enough once it matches the picture fitted into 800 x 600.
bool decodeForScaling(const unsigned char* data, std::size_t length, int maxWidth, int maxHeight,
                      Image& out, std::string& why) {
  return decodeInto(data, length, twice(maxWidth), twice(maxHeight), maxWidth, maxHeight, out, why);
}

}  // namespace imaging
