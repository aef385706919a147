#pragma once
// Inside the file door: the text conversions that name resolution needs, on std::string.

#include <string>

namespace platform::detail {

std::string hostSpelling(const std::string& ansi);               // Windows-1252 to UTF-8
bool ansiSpelling(const std::string& utf8, std::string& ansi);   // false: not representable
std::string upperAnsi(const std::string& ansi);                  // AnsiUpper
std::string oemFromAnsi(const std::string& ansi);                // AnsiToOem
std::string ansiFromOem(const std::string& oem);                 // OemToAnsi

}  // namespace platform::detail
