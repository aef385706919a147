#pragma once
// Where the pictures' small and large views come from: the thumbnail service (the printer's
// decoders, scaled decode, the freedesktop thumbnail cache). A thumbnail is the service's PNG
// of a cached size; a large view is decoded afresh and sent as JPEG, which keeps it small.

#include <memory>
#include <string>

namespace web {

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The picture file (its host path, as the album's lock resolved it) fitting a size x size
  // square: its bytes and their Content-Type. False with why set when it is no picture that
  // can be shown; true with why set when it shows only in part (what the decoder found wrong,
  // Image::damage), true with why left empty when it shows whole. Called on several threads
  // at once, without the album's lock.
  virtual bool render(const std::string& hostPath, int size, std::string& bytes,
                      std::string& type, std::string& why) = 0;
};

// Thumbnails up to this size come from the service's cache.
constexpr int kLargestThumbnail = 256;

std::unique_ptr<PictureSource> makeThumbnailSource();

}  // namespace web
