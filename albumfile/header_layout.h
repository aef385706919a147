#pragma once
// Where the fields of the 70-byte album header lie (TAlbum::header holds them as they stand
// in the file: little-endian words).

constexpr int HDR_SIGNATURE = 0;      // 22 characters, no terminator
constexpr int HDR_NOTICE = 22;        // 32 bytes, NUL-terminated text
constexpr int HDR_MARK_WORD = 54;     // 16-bit
constexpr int HDR_FORMAT_LEVEL = 56;  // 16-bit signed
constexpr int HDR_RESERVED1 = 58;     // 16-bit
constexpr int HDR_RESERVED2 = 60;     // 16-bit
constexpr int HDR_RESERVED3 = 62;     // 32-bit
constexpr int HDR_RESERVED4 = 66;     // 32-bit
