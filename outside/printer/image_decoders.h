#pragma once
// What the picture decoders share: the size limits, the fitting of a picture into the size
// asked for, the row-by-row box filter that scales a picture down while it is decoded, and
// the orientations. Internal to outside/printer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vellumoire/printer/image.h"

namespace imaging {

// Pictures larger than this are refused: a picture file can claim any size.
constexpr long long MAX_PIXELS = 100'000'000;
constexpr int MAX_SIDE = 65535;
// Interlaced PNG and GIF pictures are decoded whole before they are scaled; they are refused
// above this size so that a print holds a bounded amount of memory.
constexpr long long MAX_WHOLE_PIXELS = 25'000'000;

// How the step of a decoder that runs under its library's error jump ended: the picture
// decoded, the library reported an error, or the picture was refused (`why` says why).
enum class DecodeStep { Decoded, LibraryError, Refused };

// False with `why` set when width x height is no picture size we decode.
bool checkSize(long long width, long long height, long long limit, std::string& why);

// The size a width x height picture is decoded to so that it fits within maxWidth x
// maxHeight keeping its aspect ratio; never larger than the picture itself, at least 1 x 1.
void fitSize(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight);

// Premultiplied ARGB (cairo's ARGB32) of straight 8-bit channels.
inline std::uint32_t argb(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
  if (a != 255) {
    r = (r * a + 127) / 255;
    g = (g * a + 127) / 255;
    b = (b * a + 127) / 255;
  }
  return (static_cast<std::uint32_t>(a) << 24) | (r << 16) | (g << 8) | b;
}

// Scales rows of premultiplied ARGB down to the target size with a box filter, as they come,
// top row first: it holds one row of sums, never the whole source picture.
class RowScaler {
 public:
  // Throws std::bad_alloc when memory runs out (the decoders catch it).
  void start(int sourceWidth, int sourceHeight, int width, int height, vellumoire::Image& out);
  void addRow(const std::uint32_t* row);  // sourceWidth pixels
  // Rows the source did not deliver (a picture cut short) are left as they are: transparent.
  void end();

 private:
  void emit();
  int sw_ = 0, sh_ = 0, dw_ = 0, dh_ = 0;
  int sourceRow_ = 0, targetRow_ = 0, rowsInSum_ = 0;
  std::vector<std::uint64_t> sums_;  // 4 a target pixel: a, r, g, b
  std::vector<int> column_;          // target column of each source column
  std::vector<int> columnCount_;     // source columns of each target column
  vellumoire::Image* out_ = nullptr;
};

// `source` scaled to width x height with cairo's good filter into `out` (which may be
// `source`). False when memory runs out or the picture has no size.
bool resizeImage(const vellumoire::Image& source, int width, int height, vellumoire::Image& out);
// Scales `image` down, in place, to fit maxWidth x maxHeight (fitSize); false as resizeImage.
bool resizeToFit(vellumoire::Image& image, int maxWidth, int maxHeight);

// The EXIF orientation (1 to 8) of an APP1 segment's data ("Exif\0\0" and a TIFF block); 1
// when it holds none or cannot be read.
int exifOrientation(const unsigned char* data, std::size_t length);
// The same of an EXIF block with or without its "Exif\0\0" mark (as WebP and HEIF keep it).
int exifPayloadOrientation(const unsigned char* data, std::size_t length);
// The orientation tag in the first directory of a TIFF block; 1 when there is none.
int tiffBlockOrientation(const unsigned char* data, std::size_t length);
// Turns a picture upright for an EXIF orientation (2 to 8; others leave it as it is).
void applyOrientation(vellumoire::Image& image, int orientation);
inline bool swapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// What a decode is asked for.
struct DecodeRequest {
  const unsigned char* data = nullptr;
  std::size_t length = 0;  // never read past
  // The box the picture is fitted into, keeping its aspect ratio (never enlarged).
  int maxWidth = 0, maxHeight = 0;
  // A smaller picture the file carries (HEIF's embedded thumbnails) is decoded instead when
  // it is at least as large as the picture fitted into this box.
  int previewWidth = 0, previewHeight = 0;
  vellumoire::ImageFormat format = vellumoire::ImageFormat::Unknown;  // as the file's first bytes show it
};

// The steps every decoder takes around its library: the picture's size checked, the size it
// is decoded to, and its turning upright afterwards.
struct Target {
  int width = 0, height = 0;  // the size to decode to, in the picture's stored sides
  int orientation = 1;        // EXIF's 1 to 8, applied by finish
};
// The size of a width x height picture (as stored, to be turned after `orientation`) fitted
// into maxWidth x maxHeight once turned, in its stored sides.
void fitStored(int width, int height, int orientation, int maxWidth, int maxHeight, int& outWidth,
               int& outHeight);
// False with `why` set when width x height is no picture size we decode (limit: its pixels);
// else the target fitted into the request's box.
bool planTarget(const DecodeRequest& request, long long width, long long height, int orientation,
                long long limit, Target& target, std::string& why);
// Turns the decoded picture upright.
inline void finish(vellumoire::Image& out, const Target& target) { applyOrientation(out, target.orientation); }

// The sniffs and decoders of image_formats.h's rows, each in its format's file (HEIF's
// decoder takes AVIF too; request.format names the kind in its messages).
#define VELLUMOIRE_DECLARE_FORMAT(id, name, listed, endings, sniff, decoder) \
  bool sniff(const unsigned char* data, std::size_t length);                \
  bool decoder(const DecodeRequest& request, vellumoire::Image& out, std::string& why);
VELLUMOIRE_IMAGE_FORMATS(VELLUMOIRE_DECLARE_FORMAT)
#undef VELLUMOIRE_DECLARE_FORMAT

// The decoder of a format's row; nullptr for Unknown.
using Decoder = bool (*)(const DecodeRequest&, vellumoire::Image&, std::string&);
Decoder decoderOf(vellumoire::ImageFormat format);

// Decodes for a last scaling step to fit maxWidth x maxHeight: as far down as each format
// scales cheaply while it decodes, to at most twice that size, so that the last step (with
// resizeImage) has enough pixels for a good filter.
bool decodeForScaling(const unsigned char* data, std::size_t length, int maxWidth, int maxHeight,
                      vellumoire::Image& out, std::string& why);

}  // namespace imaging
