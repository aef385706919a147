#pragma once
// Texts between the page (UTF-8, host paths with '/') and the album (Windows-1252, paths
// with '\').

#include <string>

namespace web {

std::string utf8(const std::string& ansi);
// False when the text holds a character that Windows-1252 cannot hold.
bool ansi(const std::string& utf8Text, std::string& out);
// An album path as a person reads it: UTF-8, a host path with '/' between its parts (a drive
// path stays as the album holds it).
std::string displayPath(const std::string& ansiPath);
// A host path (UTF-8, absolute) as the album's path text: '\' separators. False with why set
// when it cannot be held (a character outside Windows-1252, longer than max characters).
bool libraryPath(const std::string& hostPath, std::size_t max, std::string& out,
                 std::string& why);

}  // namespace web
