// Case folding over the whole of Windows-1252: the ASCII letters, the accented letters of
// 0xC0-0xFE (× and ÷ are no letters), and the pairs Š/š, Œ/œ, Ž/ž, Ÿ/ÿ of the row 0x80-0x9F.
// Letters without a partner in Windows-1252 (ß, µ, ƒ) are left as they are.
//
// A letter that Windows-1252 lacks is held as a numeric character reference ("&#322;" is ł,
// codepage.h); the folding turns it into the reference of its partner ("&#321;", Ł) for the
// scripts whose letters come in pairs: Latin (Extended-A, -B and Additional), Greek, Cyrillic,
// Armenian, Georgian's old scripts, Glagolitic, Coptic, the circled and fullwidth forms. The partner's reference always has as
// many digits (a text keeps its length); a partner that would not is left unfolded.

#include <cstring>
#include <string_view>

#include "vellumoire/platform/codepage.h"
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

// Ranges in which upper and lower case letters alternate (the upper one first when
// `upperEven` says the upper one has the even code point) or lie at a fixed distance.
struct Alternating {
  char32_t first, last;
  bool upperEven;
};
constexpr Alternating kAlternating[] = {
    {0x0100, 0x012F, true},  {0x0132, 0x0137, true},  {0x0139, 0x0148, false},
    {0x014A, 0x0177, true},  {0x0179, 0x017E, false}, {0x0182, 0x0185, true},
    {0x01A0, 0x01A5, true},  {0x01CD, 0x01DC, false}, {0x01DE, 0x01EF, true},
    {0x01F8, 0x021F, true},  {0x0222, 0x0233, true},  {0x0246, 0x024F, true},
    {0x0370, 0x0373, true},  {0x03D8, 0x03EF, true},  {0x0460, 0x0481, true},
    {0x048A, 0x04BF, true},  {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true},
    {0x1E00, 0x1E95, true},  {0x1EA0, 0x1EFF, true},  {0x2C80, 0x2CE3, true},
    {0xA640, 0xA66D, true},  {0xA680, 0xA69B, true},  {0xA722, 0xA72F, true},
    {0xA732, 0xA76F, true},  {0xA77E, 0xA787, true},  {0xA790, 0xA793, true},
    {0xA796, 0xA7A9, true},
};

struct Shifted {
  char32_t firstUpper, lastUpper;
  char32_t distance;  // lower = upper + distance
};
constexpr Shifted kShifted[] = {
    {0x0391, 0x03A1, 0x20}, {0x03A3, 0x03AB, 0x20}, {0x0388, 0x038A, 0x25},
    {0x038E, 0x038F, 0x3F}, {0x0386, 0x0386, 0x26}, {0x038C, 0x038C, 0x40},
    {0x0410, 0x042F, 0x20}, {0x0400, 0x040F, 0x50}, {0x0531, 0x0556, 0x30},
    {0x10A0, 0x10C5, 0x1C60}, {0x1F08, 0x1F0F, static_cast<char32_t>(-8)},
    {0x24B6, 0x24CF, 0x1A},  {0x2C00, 0x2C2F, 0x30}, {0xFF21, 0xFF3A, 0x20},
    {0x10400, 0x10427, 0x28},
};

}  // namespace

char32_t platform::unicodeUpper(char32_t u) {
  if (u == 0x03C2) return 0x03A3;  // final sigma
  for (const Alternating& r : kAlternating)
    if (u >= r.first && u <= r.last) {
      bool isUpper = ((u & 1u) == 0) == r.upperEven;  // each pair is (upper, upper + 1)
      return isUpper ? u : u - 1;
    }
  for (const Shifted& r : kShifted) {
    char32_t lowFirst = r.firstUpper + r.distance, lowLast = r.lastUpper + r.distance;
    if (u >= lowFirst && u <= lowLast) return u - r.distance;
  }
  return u;
}

char32_t platform::unicodeLower(char32_t u) {
  for (const Alternating& r : kAlternating)
    if (u >= r.first && u <= r.last) {
      bool isUpper = ((u & 1u) == 0) == r.upperEven;
      return isUpper ? u + 1 : u;
    }
  for (const Shifted& r : kShifted)
    if (u >= r.firstUpper && u <= r.lastUpper) return u + r.distance;
  return u;
}

void platform::foldReferences(char* s, std::size_t n, bool upper) {
  if (s == nullptr) return;
  std::string_view text(s, n);
  const char* p = s;
  while ((p = static_cast<const char*>(std::memchr(p, '&', n - static_cast<std::size_t>(p - s)))) !=
         nullptr) {
    std::size_t at = static_cast<std::size_t>(p - s), length = 0;
    long u = referenceAt(text, at, &length);
    if (u < 0) {
      ++p;
      continue;
    }
    char32_t c = static_cast<char32_t>(u);
    char32_t partner = upper ? unicodeUpper(c) : unicodeLower(c);
    // Only a partner that is itself a reference (Windows-1252 lacks it) as long as this one.
    char written[16] = "&#";
    std::size_t digits = 0;
    for (unsigned long v = partner; v > 0; v /= 10) ++digits;
    unsigned long v = partner;
    for (std::size_t k = digits; k > 0; --k, v /= 10) written[1 + k] = static_cast<char>('0' + v % 10);
    written[2 + digits] = ';';
    if (partner != c && digits + 3 == length &&
        referenceAt(std::string_view(written, length), 0, nullptr) == static_cast<long>(partner))
      std::memcpy(s + at + 2, written + 2, digits);
    p = s + at + length;
  }
}

namespace {

char* foldInPlace(char* s, const unsigned char (&table)[256], bool upper) {
  if (s == nullptr) return s;
  char* p = s;
  bool reference = false;
  for (; *p != '\0'; ++p) {
    *p = static_cast<char>(table[static_cast<unsigned char>(*p)]);
    reference = reference || *p == '&';
  }
  if (reference) platform::foldReferences(s, static_cast<std::size_t>(p - s), upper);
  return s;
}

}  // namespace

unsigned char platform::ansiUpperChar(unsigned char c) { return kCase.upper[c]; }

unsigned char platform::ansiLowerChar(unsigned char c) { return kCase.lower[c]; }

char* platform::AnsiUpper(char* s) { return foldInPlace(s, kCase.upper, true); }

char* platform::AnsiLower(char* s) { return foldInPlace(s, kCase.lower, false); }
