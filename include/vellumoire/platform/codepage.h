#pragma once
// Conversion between the host's UTF-8 and the ANSI (Windows-1252) texts of the library.

#include <string>
#include <string_view>

#include "vellumoire/platform/export.h"

namespace platform {

// UTF-8 to Windows-1252. False (out unspecified) when the text is not valid UTF-8 or holds a
// character that Windows-1252 cannot hold: such a text is refused, never mangled.
OUTSIDE_API bool ansiFromUtf8(std::string_view utf8, std::string& out);

// Windows-1252 to UTF-8. The five bytes that Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
OUTSIDE_API std::string utf8FromAnsi(std::string_view ansi);

}  // namespace platform
