#pragma once
// Little-endian integers in a byte buffer: how a record is put together before it goes to
// the stream in one transfer, and taken apart after it came in one.

#include <cstdint>

inline void putLE16(unsigned char* at, std::uint16_t v) {
  at[0] = static_cast<unsigned char>(v & 0xFF);
  at[1] = static_cast<unsigned char>(v >> 8);
}

inline void putLE32(unsigned char* at, std::uint32_t v) {
  at[0] = static_cast<unsigned char>(v & 0xFF);
  at[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
  at[2] = static_cast<unsigned char>((v >> 16) & 0xFF);
  at[3] = static_cast<unsigned char>(v >> 24);
}

inline std::uint16_t getLE16(const unsigned char* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t getLE32(const unsigned char* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}
