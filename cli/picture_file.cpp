#include "cli/picture_file.h"

#include <cerrno>
#include <cstring>

#include "outside/platform/files.h"
#include "outside/printer/image.h"

namespace cli {

namespace {
constexpr std::size_t SNIFF_BYTES = 16;
}

PictureCheck checkPictureFile(const std::string& hostPath, std::string& why) {
  std::string head;
  if (!platform::readHostFile(hostPath, head, SNIFF_BYTES)) {
    int error = platform::lastFileError();
    why = std::strerror(error != 0 ? error : EIO);
    return PictureCheck::Unreadable;
  }
  auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  if (sniffImageFormat(bytes, head.size()) == ImageFormat::Unknown) {
    why = "not a picture (JPEG, PNG, BMP or GIF)";
    return PictureCheck::NotPicture;
  }
  return PictureCheck::Picture;
}

}  // namespace cli
