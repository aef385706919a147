// Picture keys: CRC-32 (zlib) of the content, or of the path text upper-cased with AnsiUpper.

#include "outside/objects/picture_key.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "vellumoire/objects/item.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"
#include "vellumoire/platform/wintypes.h"

using vellumoire::pictureKeyOfContent;
using vellumoire::pictureKeyOfPath;

using platform::ansiUpperChar;
using platform::MODE_PICTURE_READ;

namespace {

constexpr std::size_t KEY_BLOCK = 256 * 1024;

// Carries a running CRC on over more bytes, so content fed in pieces gets the same checksum as
// content fed whole. With length 0 the loop is skipped and crc comes back unchanged.
std::uint32_t crcUpdate(std::uint32_t crc, const unsigned char* data, std::size_t length) {
  uLong c = crc;
  while (length > 0) {
    // zlib takes its length as a uInt, which can be narrower than size_t, so long data goes in
    // pieces of at most 1 GiB: 2.5 GiB becomes 1, 1 and 0.5.
    uInt take = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
    c = crc32(c, data, take);
    data += take;
    length -= take;
  }
  return static_cast<std::uint32_t>(c);
}

}  // namespace

std::uint32_t vellumoire::pictureKeyOfContent(const void* data, std::size_t length) {
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
  // Null data gets the CRC of no bytes, which is 0, whatever length says.
  if (data == nullptr) return crc;
  return crcUpdate(crc, static_cast<const unsigned char*>(data), length);
}

std::uint32_t vellumoire::pictureKeyOfPath(const char* path) {
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
  if (path == nullptr) return crc;
  unsigned char upper[256];
  std::size_t n = 0;
  for (const char* p = path; *p != '\0'; ++p) {
    // Folding case here gives paths that differ only in case the same key.
    upper[n++] = ansiUpperChar(static_cast<unsigned char>(*p));
    if (n == sizeof upper) {
      crc = crcUpdate(crc, upper, n);
      n = 0;
    }
  }
  // The rest after the last full buffer: a 300-character path leaves 44 here, a 256-character one
  // leaves none.
  return crcUpdate(crc, upper, n);
}

// *key is written only when Read is returned; on the other results the caller's value stays
// untouched.
FileKey pictureKeyOfFile(const char* path, std::uint32_t* key) {
  if (path == nullptr || key == nullptr) return FileKey::Unreadable;
  unsigned char* block = new (std::nothrow) unsigned char[KEY_BLOCK];
  if (block == nullptr) return FileKey::NoMemory;
  platform::FileHandle f = platform::fileOpen(path, MODE_PICTURE_READ);
  if (f == platform::NO_FILE) {
    delete[] block;
    // Memory that ran out while the name was resolved says nothing about the file.
    return platform::lastFileError() == ENOMEM ? FileKey::NoMemory : FileKey::Unreadable;
  }
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
  bool ok = true;
  for (;;) {
    long got = platform::fileRead(f, block, KEY_BLOCK);
    if (got < 0) {
      ok = false;
      break;
    }
    // Only 0 ends the file; a short read just goes round again. An empty file is Read with key 0.
    if (got == 0) break;
    crc = crcUpdate(crc, block, static_cast<std::size_t>(got));
  }
  platform::fileClose(f);
  delete[] block;
  if (!ok) return platform::lastFileError() == ENOMEM ? FileKey::NoMemory : FileKey::Unreadable;
  *key = crc;
  return FileKey::Read;
}
