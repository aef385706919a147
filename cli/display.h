#pragma once
// How the program shows the library's ANSI paths to people: UTF-8, and a host path written
// with the library's '\' separators (\home\u\IMG_1.JPG) shown with the host's '/' again.

#include <string>

namespace cli {

std::string displayPath(const std::string& ansiPath);

}  // namespace cli
