#pragma once
// Conversion between the host's UTF-8 and the ANSI (Windows-1252) texts of the library.

#include <string>
#include <string_view>

#include "vellumoire/platform/export.h"

namespace platform {

// UTF-8 to Windows-1252. A character that Windows-1252 lacks is written as a numeric
// character reference: "&#" and its code point in decimal and ";" (ł is "&#322;"), so a text
// in any script is kept and stays Windows-1252. False (out unspecified) only when the text is
// not valid UTF-8: such a text is refused, never mangled.
OUTSIDE_API bool ansiFromUtf8(std::string_view utf8, std::string& out);

// Windows-1252 to UTF-8, the references ansiFromUtf8 writes read back as their characters.
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// C1 controls of the same value.
OUTSIDE_API std::string utf8FromAnsi(std::string_view ansi);

// Windows-1252 to UTF-8 byte for byte: a reference stays the characters it is written with
// (the spelling of a host file whose name really holds "&#").
OUTSIDE_API std::string utf8FromAnsiLiteral(std::string_view ansi);

// The code point of the reference that starts at `at` in an ANSI text, its length in
// *length; -1 when none starts there (only the form ansiFromUtf8 writes counts).
OUTSIDE_API long referenceAt(std::string_view text, std::size_t at, std::size_t* length);

// How many bytes of an ANSI text to keep to cut it to at most max bytes without cutting a
// reference in two (the cut falls before it).
OUTSIDE_API std::size_t ansiCutLength(std::string_view text, std::size_t max);

}  // namespace platform
