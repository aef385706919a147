#pragma once
// String services of the platform: copy, append, length, the platform's comparison,
// case folding over the whole of Windows-1252, the OEM (code page 850) conversion and
// wsprintf. Texts are ANSI (Windows-1252) and NUL-terminated.

#include <cstddef>

namespace platform {

char* lstrcpy(char* dest, const char* src);
char* lstrcat(char* dest, const char* src);
int lstrlen(const char* s);  // a NULL text has length 0

// The platform's comparison: 0 only for identical texts; otherwise ordered as people sort
// words: letters alphabetically without regard to case first, accents next, and lower case
// before upper case last ("apple" < "banana" < "Banana" < "cherry"). Result <0, 0 or >0.
int lstrcmp(const char* a, const char* b);

// Fold a text in place over the whole of Windows-1252 (é <-> É, š <-> Š, ÿ <-> Ÿ); return it.
char* AnsiUpper(char* s);
char* AnsiLower(char* s);
unsigned char ansiUpperChar(unsigned char c);
unsigned char ansiLowerChar(unsigned char c);

// Windows-1252 to code page 850 and back; dest may equal src. Characters that code page 850
// lacks get a stated best-fit character (documented in codepage.cpp).
void AnsiToOem(const char* src, char* dest);
void OemToAnsi(const char* src, char* dest);

// wsprintf with %s, %c, %d, %u, %ld, %lu, %x, %X, %%, widths, '-' and '0' flags.
// The output is cut at WSPRINTF_MAX - 1 characters and always terminated; the result is
// the number of characters written, without the terminator.
constexpr int WSPRINTF_MAX = 1024;
int wsprintf(char* out, const char* format, ...);

}  // namespace platform
