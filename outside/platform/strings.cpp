// Copy, append, length and the platform's comparison of ANSI (Windows-1252) texts.
//
// A NULL text reads as the empty text; lstrcpy and lstrcat with a NULL destination do nothing
// and give NULL.
//
// lstrcmp orders texts as people sort words, in four steps; each step decides only when the
// ones before found the texts equal:
//  1. Base form, character by character: every character has a base weight, the shorter text
//     first when one is the start of the other. Non-alphanumeric characters (blanks,
//     punctuation, symbols, controls) come first, among themselves by their byte value; then
//     the digits 0-9 (¹ ² ³ count as the digits 1 2 3); then the letters a-z, where case and
//     accents are set aside: á, Á, a and A all weigh 'a'. The ligatures and ß weigh as the
//     two letters they stand for (æ as "ae", œ as "oe", ß as "ss", þ as "th"); ð weighs 'd',
//     ø 'o', ƒ 'f'. So "apple" < "banana" = "Banana" < "cherry" at this step.
//  2. Accents, character by character: none < acute < grave < circumflex < diaeresis < tilde
//     < ring < cedilla < caron < stroke < ligature < hook < superscript. So
//     "resume" < "résumé" and "ae" < "æ".
//  3. Case, character by character: lower case before upper case. "banana" < "Banana".
//  4. The bytes themselves, so that only identical texts compare equal.
// A character that Windows-1252 lacks, held as a numeric character reference ("&#26481;" is
// 東), is one character that comes after every letter, by its code point: "2023-09" <
// "Zakopane" < "東京", never the reference's "&" first among the symbols.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/strings.h"
#include "outside/platform/word_order_key.h"

namespace {

enum Accent : std::uint8_t {
  NONE,
  ACUTE,
  GRAVE,
  CIRCUMFLEX,
  DIAERESIS,
  TILDE,
  RING,
  CEDILLA,
  CARON,
  STROKE,
  LIGATURE,
  HOOK,
  SUPERSCRIPT,
};

constexpr std::uint16_t DIGIT_BASE = 0x100;
constexpr std::uint16_t LETTER_BASE = 0x200;

struct Weight {
  std::uint16_t base[2];  // second one only for the ligatures; 0 = none
  std::uint8_t accent;
  std::uint8_t upper;  // 1 for an upper-case letter
};

struct Collation {
  Weight w[256];
};

constexpr std::uint16_t letter(char c) { return static_cast<std::uint16_t>(LETTER_BASE + (c - 'a')); }

constexpr Collation makeCollation() {
  Collation t{};
  for (int c = 0; c < 256; ++c) t.w[c] = Weight{{static_cast<std::uint16_t>(c), 0}, NONE, 0};
  for (int c = '0'; c <= '9'; ++c)
    t.w[c] = Weight{{static_cast<std::uint16_t>(DIGIT_BASE + (c - '0')), 0}, NONE, 0};
  t.w[0xB9] = Weight{{DIGIT_BASE + 1, 0}, SUPERSCRIPT, 0};
  t.w[0xB2] = Weight{{DIGIT_BASE + 2, 0}, SUPERSCRIPT, 0};
  t.w[0xB3] = Weight{{DIGIT_BASE + 3, 0}, SUPERSCRIPT, 0};
  for (int c = 'a'; c <= 'z'; ++c) {
    t.w[c] = Weight{{letter(static_cast<char>(c)), 0}, NONE, 0};
    t.w[c - 0x20] = Weight{{letter(static_cast<char>(c)), 0}, NONE, 1};
  }
  // The lower-case letters of the upper half; each upper-case partner is 0x20 below, except
  // for the row 0x80-0x9F, whose pairs are given one by one.
  struct Letter {
    unsigned char lower;
    char base;
    char base2;
    std::uint8_t accent;
  };
  constexpr Letter letters[] = {
      {0xE0, 'a', 0, GRAVE},     {0xE1, 'a', 0, ACUTE},      {0xE2, 'a', 0, CIRCUMFLEX},
      {0xE3, 'a', 0, TILDE},     {0xE4, 'a', 0, DIAERESIS},  {0xE5, 'a', 0, RING},
      {0xE6, 'a', 'e', LIGATURE}, {0xE7, 'c', 0, CEDILLA},   {0xE8, 'e', 0, GRAVE},
      {0xE9, 'e', 0, ACUTE},     {0xEA, 'e', 0, CIRCUMFLEX}, {0xEB, 'e', 0, DIAERESIS},
      {0xEC, 'i', 0, GRAVE},     {0xED, 'i', 0, ACUTE},      {0xEE, 'i', 0, CIRCUMFLEX},
      {0xEF, 'i', 0, DIAERESIS}, {0xF0, 'd', 0, STROKE},     {0xF1, 'n', 0, TILDE},
      {0xF2, 'o', 0, GRAVE},     {0xF3, 'o', 0, ACUTE},      {0xF4, 'o', 0, CIRCUMFLEX},
      {0xF5, 'o', 0, TILDE},     {0xF6, 'o', 0, DIAERESIS},  {0xF8, 'o', 0, STROKE},
      {0xF9, 'u', 0, GRAVE},     {0xFA, 'u', 0, ACUTE},      {0xFB, 'u', 0, CIRCUMFLEX},
      {0xFC, 'u', 0, DIAERESIS}, {0xFD, 'y', 0, ACUTE},      {0xFE, 't', 'h', LIGATURE},
  };
  for (const Letter& l : letters) {
    std::uint16_t b2 = l.base2 != 0 ? letter(l.base2) : 0;
    t.w[l.lower] = Weight{{letter(l.base), b2}, l.accent, 0};
    t.w[l.lower - 0x20] = Weight{{letter(l.base), b2}, l.accent, 1};
  }
  t.w[0xDF] = Weight{{letter('s'), letter('s')}, LIGATURE, 0};  // ß, lower case only
  t.w[0xFF] = Weight{{letter('y'), 0}, DIAERESIS, 0};           // ÿ
  t.w[0x9F] = Weight{{letter('y'), 0}, DIAERESIS, 1};           // Ÿ
  t.w[0x9A] = Weight{{letter('s'), 0}, CARON, 0};               // š
  t.w[0x8A] = Weight{{letter('s'), 0}, CARON, 1};               // Š
  t.w[0x9E] = Weight{{letter('z'), 0}, CARON, 0};               // ž
  t.w[0x8E] = Weight{{letter('z'), 0}, CARON, 1};               // Ž
  t.w[0x9C] = Weight{{letter('o'), letter('e')}, LIGATURE, 0};  // œ
  t.w[0x8C] = Weight{{letter('o'), letter('e')}, LIGATURE, 1};  // Œ
  t.w[0x83] = Weight{{letter('f'), 0}, HOOK, 0};                // ƒ
  return t;
}

constexpr Collation kCollation = makeCollation();

// A character beyond Windows-1252, held as a numeric character reference ("&#26481;" is 東),
// weighs as one character after every character of Windows-1252, by its code point, its case
// set aside at the first step (Ł and ł weigh alike) and lower case first at the third.
constexpr std::uint32_t BEYOND_BASE = 0x1000;

struct Char {
  std::uint32_t base[2];
  std::uint8_t accent;
  std::uint8_t upper;
  std::size_t length;  // the bytes it takes
};

Char charAt(const unsigned char* s, std::size_t i) {
  if (s[i] == '&') {
    std::size_t n = 0;  // a reference takes at most 11 bytes ("&#1114111;")
    while (n < 11 && s[i + n] != 0) ++n;
    std::size_t length = 0;
    long u = platform::referenceAt(std::string_view(reinterpret_cast<const char*>(s + i), n), 0, &length);
    if (u >= 0) {
      char32_t lower = platform::unicodeLower(static_cast<char32_t>(u));
      return Char{{BEYOND_BASE + static_cast<std::uint32_t>(lower), 0}, NONE,
                  static_cast<std::uint8_t>(lower != static_cast<char32_t>(u)), length};
    }
  }
  const Weight& w = kCollation.w[s[i]];
  return Char{{w.base[0], w.base[1]}, w.accent, w.upper, 1};
}

// Step 1: the base weights, ligatures expanded.
int compareBase(const unsigned char* a, const unsigned char* b) {
  std::size_t i = 0, j = 0;
  int hi = 0, hj = 0;  // which of a character's two base weights is next
  for (;;) {
    if (a[i] == 0 || b[j] == 0) return (a[i] != 0) - (b[j] != 0);
    Char ca = charAt(a, i), cb = charAt(b, j);
    std::uint32_t wa = ca.base[hi];
    std::uint32_t wb = cb.base[hj];
    if (wa != wb) return wa < wb ? -1 : 1;
    if (hi == 0 && ca.base[1] != 0) {
      hi = 1;
    } else {
      hi = 0;
      i += ca.length;
    }
    if (hj == 0 && cb.base[1] != 0) {
      hj = 1;
    } else {
      hj = 0;
      j += cb.length;
    }
  }
}

// Steps 2 and 3: one small key per character.
template <class Key>
int compareKeys(const unsigned char* a, const unsigned char* b, Key key) {
  std::size_t i = 0, j = 0;
  for (;;) {
    if (a[i] == 0 || b[j] == 0) return (a[i] != 0) - (b[j] != 0);
    Char ca = charAt(a, i), cb = charAt(b, j);
    int ka = key(ca);
    int kb = key(cb);
    if (ka != kb) return ka < kb ? -1 : 1;
    i += ca.length;
    j += cb.length;
  }
}

const unsigned char* bytes(const char* s) {
  static const unsigned char empty[1] = {0};
  return s != nullptr ? reinterpret_cast<const unsigned char*>(s) : empty;
}

}  // namespace

char* platform::lstrcpy(char* dest, const char* src) {
  if (dest == nullptr) return nullptr;
  if (src == nullptr) src = "";
  std::memmove(dest, src, std::strlen(src) + 1);
  return dest;
}

char* platform::lstrcat(char* dest, const char* src) {
  if (dest == nullptr) return nullptr;
  if (src == nullptr) return dest;
  std::size_t n = std::strlen(dest);
  std::memmove(dest + n, src, std::strlen(src) + 1);
  return dest;
}

int platform::lstrlen(const char* s) { return s != nullptr ? static_cast<int>(std::strlen(s)) : 0; }

int platform::lstrcmp(const char* a, const char* b) {
  const unsigned char* x = bytes(a);
  const unsigned char* y = bytes(b);
  if (int r = compareBase(x, y)) return r;
  if (int r = compareKeys(x, y, [](const Char& c) { return c.accent; })) return r;
  if (int r = compareKeys(x, y, [](const Char& c) { return c.upper; })) return r;
  int r = std::strcmp(reinterpret_cast<const char*>(x), reinterpret_cast<const char*>(y));
  return (r > 0) - (r < 0);
}

namespace {

// The base weights that occur, each given its rank (from 1): fewer than 255 of them, so that a
// base weight fits one byte of a sort key and keeps its order.
struct BaseRanks {
  std::uint8_t rank[LETTER_BASE + 26] = {};
};

constexpr BaseRanks makeBaseRanks() {
  bool used[LETTER_BASE + 26] = {};
  for (int c = 1; c < 256; ++c)
    for (std::uint16_t base : kCollation.w[c].base)
      if (base != 0) used[base] = true;
  BaseRanks r{};
  int next = 1;
  for (int w = 0; w < LETTER_BASE + 26; ++w)
    if (used[w]) r.rank[w] = static_cast<std::uint8_t>(next++);
  return r;
}

constexpr bool ranksFitOneByte() {
  int used = 0;
  constexpr BaseRanks r = makeBaseRanks();
  for (std::uint8_t rank : r.rank) used += rank != 0;
  return used < 255;
}
static_assert(ranksFitOneByte(), "every base weight takes one byte of a sort key");

constexpr BaseRanks kBaseRanks = makeBaseRanks();
constexpr unsigned char BEYOND_RANK = 0xFF;  // a character beyond Windows-1252: after every rank

}  // namespace

// Base weights by rank, the ligatures expanded: the order of the first step, byte by byte.
std::size_t wordOrderHead(const char* text, unsigned char* out) {
  const unsigned char* s = bytes(text);
  std::size_t n = 0;
  for (std::size_t i = 0; s[i] != 0;) {
    Char c = charAt(s, i);
    i += c.length;
    if (c.base[0] >= BEYOND_BASE) {
      // Above every rank, then the code point in three bytes of seven bits, none of them 0;
      // a reference takes at least six bytes of the text, so the head stays within its size.
      std::uint32_t u = c.base[0] - BEYOND_BASE;
      out[n++] = BEYOND_RANK;
      out[n++] = static_cast<unsigned char>(((u >> 14) & 0x7F) + 1);
      out[n++] = static_cast<unsigned char>(((u >> 7) & 0x7F) + 1);
      out[n++] = static_cast<unsigned char>((u & 0x7F) + 1);
      continue;
    }
    out[n++] = kBaseRanks.rank[c.base[0]];
    if (c.base[1] != 0) out[n++] = kBaseRanks.rank[c.base[1]];
  }
  out[n++] = 0;
  return n;
}
