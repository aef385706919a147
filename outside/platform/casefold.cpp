// Case folding over the whole of Windows-1252: the ASCII letters, the accented letters of
// 0xC0-0xFE (× and ÷ are no letters), and the pairs Š/š, Œ/œ, Ž/ž, Ÿ/ÿ of the row 0x80-0x9F.
// Letters without a partner in Windows-1252 (ß, µ, ƒ) are left as they are.

#include "vellumoire/platform/strings.h"

namespace {

struct CaseTables {
  unsigned char upper[256];
  unsigned char lower[256];
};

constexpr CaseTables makeCaseTables() {
  CaseTables t{};
  for (int c = 0; c < 256; ++c) {
    t.upper[c] = static_cast<unsigned char>(c);
    t.lower[c] = static_cast<unsigned char>(c);
  }
  auto pair = [&t](int up, int low) {
    t.upper[low] = static_cast<unsigned char>(up);
    t.lower[up] = static_cast<unsigned char>(low);
  };
  for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 0x20);
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) pair(c, c + 0x20);
  pair(0x8A, 0x9A);  // Š š
  pair(0x8C, 0x9C);  // Œ œ
  pair(0x8E, 0x9E);  // Ž ž
  pair(0x9F, 0xFF);  // Ÿ ÿ
  return t;
}

constexpr CaseTables kCase = makeCaseTables();

char* foldInPlace(char* s, const unsigned char (&table)[256]) {
  if (s == nullptr) return s;
  for (char* p = s; *p != '\0'; ++p) *p = static_cast<char>(table[static_cast<unsigned char>(*p)]);
  return s;
}

}  // namespace

unsigned char platform::ansiUpperChar(unsigned char c) { return kCase.upper[c]; }

unsigned char platform::ansiLowerChar(unsigned char c) { return kCase.lower[c]; }

char* platform::AnsiUpper(char* s) { return foldInPlace(s, kCase.upper); }

char* platform::AnsiLower(char* s) { return foldInPlace(s, kCase.lower); }
