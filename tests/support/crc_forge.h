#pragma once
// Contents made to collide: four bytes appended to a text so that its CRC-32 (the picture key
// of a file's content) is the one asked for. The CRC of a fixed prefix followed by four bytes
// is an affine map of those 32 bits over GF(2), and an invertible one, so the bytes are found
// by solving 32 linear equations.

#include <zlib.h>

#include <cstdint>
#include <string>

namespace testing_support {

inline std::uint32_t crcOf(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// `content` with four bytes appended whose CRC-32 is `key`.
inline std::string withKey(const std::string& content, std::uint32_t key) {
  auto crcWith = [&](std::uint32_t tail) {
    std::string bytes = content;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((tail >> (8 * i)) & 0xFF);
    return crcOf(bytes);
  };
  const std::uint32_t base = crcWith(0);
  // basis[b]: a combination of tail bits (combo) whose effect on the CRC (vec) has b as its
  // highest set bit.
  std::uint32_t vec[32] = {}, combo[32] = {};
  bool used[32] = {};
  for (int j = 0; j < 32; ++j) {
    std::uint32_t v = crcWith(1u << j) ^ base, c = 1u << j;
    for (int b = 31; b >= 0 && v != 0; --b) {
      if ((v >> b & 1u) == 0) continue;
      if (!used[b]) {
        used[b] = true;
        vec[b] = v;
        combo[b] = c;
        break;
      }
      v ^= vec[b];
      c ^= combo[b];
    }
  }
  std::uint32_t want = key ^ base, tail = 0;
  for (int b = 31; b >= 0; --b) {
    if ((want >> b & 1u) == 0 || !used[b]) continue;
    want ^= vec[b];
    tail ^= combo[b];
  }
  std::string bytes = content;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((tail >> (8 * i)) & 0xFF);
  return bytes;
}

}  // namespace testing_support
