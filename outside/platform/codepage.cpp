// The code pages of the library's texts: Windows-1252 (ANSI) to and from the host's UTF-8, and
// Windows-1252 to and from code page 850 (OEM), the character set of the runtime's DOS file
// names.
//
// UTF-8 to ANSI: a character that Windows-1252 lacks becomes a numeric character reference,
// "&#" and its code point in decimal and ";" (ł is &#322;, 🎉 is &#127881;), as a browser sends
// it from a Windows-1252 form; ANSI to UTF-8 turns such a reference back into its character.
// Only the references the encoder writes are read back (decimal without leading zeros, of a
// character Windows-1252 lacks): "&#233;" or "&#0322;" stay as they are written.
//
// Windows-1252 is Latin-1 (0xA0-0xFF are U+00A0-U+00FF, 0x00-0x7F are ASCII) except for the row
// 0x80-0x9F, which holds typographic characters and five letters; five bytes of that row
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) are undefined and stand for the C1 controls of the same value.
//
// ANSI to OEM: every byte that code page 850 holds becomes its code page 850 byte. Code page 850
// lacks most of the row 0x80-0x9F; those bytes get the best-fit characters of kOemBestFit
// below, chosen to keep a text readable and a file name recognisable:
//   € -> E    ‚ -> ,    „ -> "    … -> .    † -> +    ‡ -> +    ˆ -> ^    ‰ -> %
//   Š -> S    ‹ -> <    Œ -> O    Ž -> Z    ‘ -> '    ’ -> '    “ -> "    ” -> "
//   • -> ·    – -> -    — -> -    ˜ -> ~    ™ -> T    š -> s    › -> >    œ -> o
//   ž -> z    Ÿ -> Y
// and the five undefined bytes become '?', the only character without a better fit.
// 0x00-0x7F are unchanged.
//
// OEM to ANSI: the reverse of the above for every code page 850 character that Windows-1252
// holds; the box-drawing characters become '+' (corners and joints), '-' and '=' (lines
// across), '|' (lines down); the shades and blocks become '#'; dotless ı becomes 'i' and the
// double low line ‗ becomes '_'.

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/strings.h"

namespace {

// Unicode code points of Windows-1252 0x80-0x9F; the undefined bytes map to their C1 control.
constexpr char16_t kRow80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t unicodeOf(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kRow80[c - 0x80];
  return c;
}

// The ANSI byte of a code point; -1 when Windows-1252 cannot hold it.
int ansiOf(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (int i = 0; i < 32; ++i)
    if (kRow80[i] == u) return 0x80 + i;
  return -1;
}

// Code page 850 bytes of Windows-1252 0xA0-0xFF (all of them exist in code page 850).
constexpr unsigned char kOemOfA0[96] = {
    0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE,  // A0
    0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,  // B0
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,  // C0
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,  // D0
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,  // E0
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,  // F0
};

// Windows-1252 0x80-0x9F in code page 850: ƒ (0x83) exists there; the rest are best fits.
constexpr unsigned char kOemBestFit[32] = {
    'E', '?', ',', 0x9F, '"', '.',  '+', '+',   // 80 €, 81, ‚, ƒ, „, …, †, ‡
    '^', '%', 'S', '<',  'O', '?',  'Z', '?',   // 88 ˆ, ‰, Š, ‹, Œ, 8D, Ž, 8F
    '?', '\'', '\'', '"', '"', 0xFA, '-', '-',  // 90 90, ‘, ’, “, ”, •, –, —
    '~', 'T', 's', '>',  'o', '?',  'z', 'Y',   // 98 ˜, ™, š, ›, œ, 9D, ž, Ÿ
};

struct OemTables {
  unsigned char toOem[256];
  unsigned char toAnsi[256];
};

// Code page 850 bytes that Windows-1252 lacks, with their ANSI best fit.
struct OemFit {
  unsigned char oem;
  unsigned char ansi;
};
constexpr OemFit kAnsiBestFit[] = {
    {0xB0, '#'}, {0xB1, '#'}, {0xB2, '#'}, {0xB3, '|'}, {0xB4, '+'}, {0xB9, '+'}, {0xBA, '|'},
    {0xBB, '+'}, {0xBC, '+'}, {0xBF, '+'}, {0xC0, '+'}, {0xC1, '+'}, {0xC2, '+'}, {0xC3, '+'},
    {0xC4, '-'}, {0xC5, '+'}, {0xC8, '+'}, {0xC9, '+'}, {0xCA, '+'}, {0xCB, '+'}, {0xCC, '+'},
    {0xCD, '='}, {0xCE, '+'}, {0xD5, 'i'}, {0xD9, '+'}, {0xDA, '+'}, {0xDB, '#'}, {0xDC, '#'},
    {0xDF, '#'}, {0xF2, '_'}, {0xFE, '#'},
};

constexpr OemTables makeOemTables() {
  OemTables t{};
  for (int c = 0; c < 0x80; ++c) {
    t.toOem[c] = static_cast<unsigned char>(c);
    t.toAnsi[c] = static_cast<unsigned char>(c);
  }
  for (int c = 0x80; c < 0xA0; ++c) t.toOem[c] = kOemBestFit[c - 0x80];
  for (int c = 0xA0; c < 0x100; ++c) t.toOem[c] = kOemOfA0[c - 0xA0];
  // The reverse: the one ANSI byte that maps to each OEM byte exactly (ƒ and 0xA0-0xFF)...
  t.toAnsi[0x9F] = 0x83;
  for (int c = 0xA0; c < 0x100; ++c) t.toAnsi[kOemOfA0[c - 0xA0]] = static_cast<unsigned char>(c);
  // ...and the best fits for the rest.
  for (const OemFit& f : kAnsiBestFit) t.toAnsi[f.oem] = f.ansi;
  return t;
}

constexpr OemTables kOem = makeOemTables();

void mapBytes(const char* src, char* dest, const unsigned char (&table)[256]) {
  if (src == nullptr || dest == nullptr) return;
  // dest may equal src: each byte is read before it is written.
  std::size_t i = 0;
  for (;; ++i) {
    unsigned char c = static_cast<unsigned char>(src[i]);
    dest[i] = static_cast<char>(table[c]);
    if (c == 0) break;
  }
}

// One code point of UTF-8 from s at i (advanced); -1 when the bytes are not valid UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
long decodeUtf8(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int more;
  char32_t u;
  char32_t least;
  if (c >= 0xC2 && c <= 0xDF) {
    more = 1, u = c & 0x1Fu, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    more = 2, u = c & 0x0Fu, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    more = 3, u = c & 0x07u, least = 0x10000;
  } else {
    return -1;
  }
  for (int k = 0; k < more; ++k) {
    if (i >= s.size()) return -1;
    unsigned char d = static_cast<unsigned char>(s[i]);
    if ((d & 0xC0u) != 0x80u) return -1;
    u = (u << 6) | (d & 0x3Fu);
    ++i;
  }
  if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return -1;
  return static_cast<long>(u);
}

void appendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace

void platform::AnsiToOem(const char* src, char* dest) { mapBytes(src, dest, kOem.toOem); }

void platform::OemToAnsi(const char* src, char* dest) { mapBytes(src, dest, kOem.toAnsi); }

namespace {

void appendReference(std::string& out, char32_t u) {
  out += "&#";
  out += std::to_string(static_cast<unsigned long>(u));
  out += ';';
}

}  // namespace

namespace platform {

bool ansiFromUtf8(std::string_view utf8, std::string& out) {
  try {
    std::string result;
    result.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
      long u = decodeUtf8(utf8, i);
      if (u < 0) return false;
      int b = ansiOf(static_cast<char32_t>(u));
      if (b < 0) {
        appendReference(result, static_cast<char32_t>(u));
      } else {
        result += static_cast<char>(b);
      }
    }
    out.swap(result);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

long referenceAt(std::string_view text, std::size_t at, std::size_t* length) {
  // "&#" and 3 to 7 digits, the first not 0, and ';': the form the encoder writes.
  if (at + 6 > text.size() || text[at] != '&' || text[at + 1] != '#') return -1;
  std::size_t i = at + 2;
  if (text[i] < '1' || text[i] > '9') return -1;
  unsigned long u = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - at - 2 < 7) {
    u = u * 10 + static_cast<unsigned long>(text[i] - '0');
    ++i;
  }
  if (i >= text.size() || text[i] != ';') return -1;
  if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF) || ansiOf(static_cast<char32_t>(u)) >= 0)
    return -1;
  if (length != nullptr) *length = i + 1 - at;
  return static_cast<long>(u);
}

std::string utf8FromAnsi(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (std::size_t i = 0; i < ansi.size();) {
    std::size_t length = 0;
    long u = ansi[i] == '&' ? referenceAt(ansi, i, &length) : -1;
    if (u >= 0) {
      appendUtf8(out, static_cast<char32_t>(u));
      i += length;
    } else {
      appendUtf8(out, unicodeOf(static_cast<unsigned char>(ansi[i])));
      ++i;
    }
  }
  return out;
}

std::size_t ansiCutLength(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text.size();
  // A reference is at most 11 bytes ("&#1114111;"): only one starting in the last 10 kept
  // bytes can reach past the cut.
  for (std::size_t at = max > 10 ? max - 10 : 0; at < max; ++at) {
    std::size_t length = 0;
    if (text[at] == '&' && referenceAt(text, at, &length) >= 0 && at + length > max) return at;
  }
  return max;
}

std::string utf8FromAnsiLiteral(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) appendUtf8(out, unicodeOf(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace platform
