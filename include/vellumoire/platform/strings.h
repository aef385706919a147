#pragma once
// String services of the platform: copy, append, length, the platform's comparison,
// case folding over the whole of Windows-1252, the OEM (code page 850) conversion and
// wsprintf. Texts are ANSI (Windows-1252) and NUL-terminated.

#include <cstddef>

#include "vellumoire/platform/export.h"

namespace platform {

OUTSIDE_API char* lstrcpy(char* dest, const char* src);
OUTSIDE_API char* lstrcat(char* dest, const char* src);
OUTSIDE_API int lstrlen(const char* s);  // a NULL text has length 0

// The platform's comparison: 0 only for identical texts; otherwise ordered as people sort
// words: letters alphabetically without regard to case first, accents next, and lower case
// before upper case last ("apple" < "banana" < "Banana" < "cherry"). A character beyond
// Windows-1252, held as a reference ("&#26481;"), is one character after every letter, by its
// code point. Result <0, 0 or >0.
OUTSIDE_API int lstrcmp(const char* a, const char* b);

// Fold a text in place over the whole of Windows-1252 (é <-> É, š <-> Š, ÿ <-> Ÿ), and the
// references that stand for letters Windows-1252 lacks ("&#322;" ł <-> "&#321;" Ł; a text
// keeps its length); return it.
OUTSIDE_API char* AnsiUpper(char* s);
OUTSIDE_API char* AnsiLower(char* s);
// The references among n characters of s folded in place, to upper or lower case.
OUTSIDE_API void foldReferences(char* s, std::size_t n, bool upper);
// The simple case partner of a letter by its code point (itself when it has none, or lies
// outside the paired scripts listed in casefold.cpp).
OUTSIDE_API char32_t unicodeUpper(char32_t u);
OUTSIDE_API char32_t unicodeLower(char32_t u);
OUTSIDE_API unsigned char ansiUpperChar(unsigned char c);
OUTSIDE_API unsigned char ansiLowerChar(unsigned char c);

// Windows-1252 to code page 850 and back; dest may equal src. Characters that code page 850
// lacks get a stated best-fit character (documented in codepage.cpp).
OUTSIDE_API void AnsiToOem(const char* src, char* dest);
OUTSIDE_API void OemToAnsi(const char* src, char* dest);

// wsprintf with %s, %c, %d, %u, %ld, %lu, %x, %X, %%, widths, '-' and '0' flags.
// The output is cut at WSPRINTF_MAX - 1 characters and always terminated; the result is
// the number of characters written, without the terminator.
constexpr int WSPRINTF_MAX = 1024;
OUTSIDE_API int wsprintf(char* out, const char* format, ...);

}  // namespace platform
