#pragma once
// Where the pictures' small and large views come from: a picture file's content made into a
// JPEG that fits a square. This one decodes and scales with the printer's picture decoders;
// the thumbnail service can take its place behind the same call.

#include <memory>
#include <string>

namespace web {

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The picture in `bytes` scaled to fit size x size, as JPEG. False with why set when the
  // bytes are no picture that can be decoded.
  virtual bool render(const std::string& bytes, int size, std::string& jpeg,
                      std::string& why) = 0;
};

std::unique_ptr<PictureSource> makeDecodingSource();

}  // namespace web
