#pragma once
// Whether a file is a picture the album can hold, told by its first bytes.

#include <string>

namespace cli {

enum class PictureCheck { Picture, NotPicture, Unreadable };

// Looks at the first bytes of the file (the library's ANSI path) for one of the picture
// formats the album reads (IMAGE_FORMAT_LIST), whatever the file's name says.
// `why` says what is wrong when it is not a picture or cannot be read.
PictureCheck checkPictureFile(const std::string& ansiPath, std::string& why);

}  // namespace cli
