// Folding and the folded substring scan.

#include "outside/objects/folding.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vellumoire/platform/strings.h"

using platform::ansiUpperChar;

const unsigned char* ansiUpperTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
      t[static_cast<std::size_t>(c)] = ansiUpperChar(static_cast<unsigned char>(c));
    return t;
  }();
  return table.data();
}

void foldUpper(char* out, const char* in, std::size_t n) {
  const unsigned char* up = ansiUpperTable();
  const auto* from = reinterpret_cast<const unsigned char*>(in);
  auto* to = reinterpret_cast<unsigned char*>(out);
  bool reference = false;
  for (std::size_t i = 0; i < n; ++i) {
    to[i] = up[from[i]];
    reference = reference || from[i] == '&';
  }
  // A letter that Windows-1252 lacks, held as a reference, folds as the letter (same length).
  if (reference) platform::foldReferences(out, n, true);
}

namespace {

// The scalar scan: the first character found with memchr, the rest compared.
const char* scanPlain(const char* h, std::size_t n, const char* needle, std::size_t m) {
  const char* end = h + n;
  const char* p = h;
  while (static_cast<std::size_t>(end - p) >= m) {
    p = static_cast<const char*>(std::memchr(p, needle[0], static_cast<std::size_t>(end - p) - m + 1));
    if (p == nullptr) return nullptr;
    if (std::memcmp(p + 1, needle + 1, m - 1) == 0) return p;
    ++p;
  }
  return nullptr;
}

}  // namespace

const char* findFolded(const char* haystack, std::size_t n, const char* needle, std::size_t m) {
  if (m == 0) return haystack;
  if (m > n) return nullptr;
  if (m == 1) return static_cast<const char*>(std::memchr(haystack, needle[0], n));
#if defined(__SSE2__)
  // Sixteen candidate places at a time: those whose first and last characters are the
  // needle's (the whole text is compared only there).
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[m - 1]);
  std::size_t i = 0;
  for (; i + m - 1 + 16 <= n; i += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + i + m - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    while (mask != 0) {
      unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      const char* at = haystack + i + bit;
      if (std::memcmp(at + 1, needle + 1, m - 2) == 0) return at;
      mask &= mask - 1;
    }
  }
  return scanPlain(haystack + i, n - i, needle, m);
#else
  return scanPlain(haystack, n, needle, m);
#endif
}
