#pragma once
// Inside the file door: the text conversions that name resolution needs, on std::string.

#include <string>

namespace platform::detail {

// Windows-1252 to UTF-8, the references of characters Windows-1252 lacks read back
std::string hostSpelling(const std::string& ansi);
// Windows-1252 to UTF-8 byte for byte ("&#322;" stays those six characters)
std::string literalSpelling(const std::string& ansi);
// UTF-8 to Windows-1252 with references; false: not valid UTF-8
bool ansiSpelling(const std::string& utf8, std::string& ansi);
std::string upperAnsi(const std::string& ansi);                  // AnsiUpper
std::string oemFromAnsi(const std::string& ansi);                // AnsiToOem
std::string ansiFromOem(const std::string& oem);                 // OemToAnsi

}  // namespace platform::detail
