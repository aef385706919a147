/*
 * Judges a file by its leading bytes alone: one short read feeds the format sniffer, and a failure
 * to open or read is kept apart from content that is no picture.
 */
#include "cli/picture_file.h"

#include <cerrno>
#include <cstring>

#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"
#include "vellumoire/printer/image.h"

namespace cli {

PictureCheck checkPictureFile(const std::string& ansiPath, std::string& why) {
  unsigned char head[SNIFF_BYTES];
  long got = -1;
  int error = 0;
  platform::FileHandle f = platform::fileOpen(ansiPath.c_str(), MODE_ALBUM_READ);
  if (f == platform::NO_FILE) {
    error = platform::lastFileError();
  } else {
    got = platform::fileRead(f, head, sizeof head);
    // Taken before the close, which could replace the error.
    error = platform::lastFileError();
    platform::fileClose(f);
  }
  // A failed open leaves got at -1 and lands here too; an empty file gives 0 and goes on to the
  // sniffer.
  if (got < 0) {
    why = std::string("cannot be read: ") + std::strerror(error != 0 ? error : EIO);
    return PictureCheck::Unreadable;
  }
  if (sniffImageFormat(head, static_cast<std::size_t>(got)) == ImageFormat::Unknown) {
    why = std::string("not a picture (") + IMAGE_FORMAT_LIST + ")";
    return PictureCheck::NotPicture;
  }
  return PictureCheck::Picture;
}

}  // namespace cli
