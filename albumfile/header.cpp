// The album header: 70 bytes at the start of the album file, kept as they stand in the file
// (little-endian words) in TAlbum::header.

#include <cstdint>
#include <cstring>

#include "vellumoire/album.h"
#include "albumfile/header_layout.h"
#include "frame/library.h"
#include "vellumoire/objects/stream.h"
#include "resources/texts.h"

namespace {

constexpr std::uint16_t NEW_MARK_WORD = 26;
constexpr int SIGNATURE_COMPARED = 21;  // the 22nd character of a signature is not compared

std::uint16_t getWord(const char* at) {
  auto b = reinterpret_cast<const unsigned char*>(at);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t getLong(const char* at) {
  return static_cast<std::uint32_t>(getWord(at)) |
         (static_cast<std::uint32_t>(getWord(at + 2)) << 16);
}

void putWord(char* at, std::uint16_t v) {
  at[0] = static_cast<char>(v & 0xFF);
  at[1] = static_cast<char>(v >> 8);
}

// The current signature and notice. The signature fills its 22 bytes; its terminator falls
// on the notice's first byte, which the notice then writes. The notice keeps its terminator
// inside its own 32 bytes, so that it never reaches the mark word.
void putCurrentTexts(char* header) {
  loadTextInto(header + HDR_SIGNATURE, TXT_SIGNATURE, SIGNATURE_LENGTH);
  loadTextInto(header + HDR_NOTICE, TXT_NOTICE, NOTICE_SIZE - 1);
}

bool signatureAccepted(const char* header) {
  const int accepted[] = {TXT_SIGNATURE, TXT_SIGNATURE_101, TXT_SIGNATURE_100};
  for (int id : accepted) {
    if (std::strncmp(header + HDR_SIGNATURE, loadText(id), SIGNATURE_COMPARED) == 0) return true;
  }
  return false;
}

}  // namespace

void TAlbum::initHeader() {
  std::memset(header, 0, sizeof header);
  putCurrentTexts(header);
  putWord(header + HDR_MARK_WORD, NEW_MARK_WORD);
  putWord(header + HDR_FORMAT_LEVEL, static_cast<std::uint16_t>(MIN_FORMAT_LEVEL));
}

int TAlbum::writeHeader(IStream& out) {
  out.write(header, HEADER_SIZE);
  return out.bad();
}

int TAlbum::readHeader(IStream& in, unsigned) {
  in.read(header, HEADER_SIZE);
  if (in.bad()) return ALBUM_READ_ERROR;
  int status = signatureAccepted(header) ? ALBUM_OK : ALBUM_BAD_SIGNATURE;
  // A file read and saved again is written with the current texts and the words it was read
  // with.
  putCurrentTexts(header);
  if (formatLevel() < MIN_FORMAT_LEVEL) status = ALBUM_OLD_FORMAT;
  return status;
}

const char* TAlbum::signature() const { return header + HDR_SIGNATURE; }
const char* TAlbum::notice() const { return header + HDR_NOTICE; }
std::uint16_t TAlbum::markWord() const { return getWord(header + HDR_MARK_WORD); }

std::int16_t TAlbum::formatLevel() const {
  return static_cast<std::int16_t>(getWord(header + HDR_FORMAT_LEVEL));
}

std::uint16_t TAlbum::reserved16(int which) const {
  if (which == 0) return getWord(header + HDR_RESERVED1);
  if (which == 1) return getWord(header + HDR_RESERVED2);
  return 0;
}

std::uint32_t TAlbum::reserved32(int which) const {
  if (which == 0) return getLong(header + HDR_RESERVED3);
  if (which == 1) return getLong(header + HDR_RESERVED4);
  return 0;
}

// Keeps the header writers honest about the layout they share with the file.
static_assert(HDR_RESERVED4 + 4 == HEADER_SIZE);
static_assert(HDR_NOTICE + NOTICE_SIZE == HDR_MARK_WORD);
