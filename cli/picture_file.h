#pragma once
// Whether a host file is a picture the album can hold, told by its first bytes.

#include <string>

namespace cli {

enum class PictureCheck { Picture, NotPicture, Unreadable };

// Looks at the file's first bytes (JPEG, PNG, BMP or GIF). For an unreadable file `why` says
// what the system said.
PictureCheck checkPictureFile(const std::string& hostPath, std::string& why);

}  // namespace cli
