// The album header: a new header's bytes, and what reading accepts and refuses.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vellumoire/album.h"
#include "vellumoire/objects/stream.h"
#include "tests/albumfile/fixture.h"

using platform::MODE_ALBUM_CREATE;
using platform::MODE_ALBUM_READ;

namespace {

using albumtest::readBytes;
using albumtest::TempDir;
using albumtest::writeBytes;

// A header made by writeHeader serves as the template: header() patches its bytes at fixed
// offsets, and readHeaderOf() puts the result in a file and has an album read it back. The 70
// bytes are 22 of signature, 32 of notice, the mark word at 54, the level at 56, and from 58 two
// 16-bit and two 32-bit reserved words, all low byte first.
const std::string kSignature = "Zenvoll Album v1.02   ";

std::string newHeaderBytes(TempDir& dir) {
  TAlbum album(nullptr, "x");
  IStream out;
  out.open(dir.lib("h").c_str(), MODE_ALBUM_CREATE);
  EXPECT_EQ(album.writeHeader(out), 0);
  // Closed before the file is read back through its host name, so that all the bytes are there.
  out.close();
  return readBytes(dir.host("h"));
}

TEST(Header, ANewHeaderIsSignatureNoticeWords26And14AndZeros) {
  TempDir dir;
  std::string h = newHeaderBytes(dir);
  ASSERT_EQ(h.size(), 70u);
  EXPECT_EQ(h.substr(0, 22), kSignature);
  std::string notice = h.substr(22, 32);
  EXPECT_EQ(notice[31], '\0');
  EXPECT_EQ(std::strlen(notice.c_str()), 31u);
  EXPECT_EQ(notice.substr(25, 6), "      ");  // its last six characters are blanks
  // The length is given because the literal holds zero bytes; without it the string would end
  // after 0x1a.
  EXPECT_EQ(h.substr(54, 4), std::string("\x1a\x00\x0e\x00", 4));
  EXPECT_EQ(h.substr(58), std::string(12, '\0'));
}

// A header with the given signature, format level and reserved words.
std::string header(const std::string& signature, int level, TempDir& dir) {
  std::string h = newHeaderBytes(dir);
  // The signature must have at least 22 characters: a shorter one would shrink the header and
  // shift each offset below.
  h.replace(0, 22, signature.substr(0, 22));
  h[54] = 0x34;  // mark word 0x1234
  h[55] = 0x12;
  h[56] = static_cast<char>(level & 0xFF);
  h[57] = static_cast<char>((level >> 8) & 0xFF);
  // Each reserved byte holds its own offset, so a misplaced read shows: bytes 58 and 59 are 0x3a
  // and 0x3b, which read as the word 0x3b3a.
  for (int i = 58; i < 70; ++i) h[i] = static_cast<char>(i);
  return h;
}

int readHeaderOf(TAlbum& album, const std::string& bytes, TempDir& dir) {
  // The file is truncated on each call, so a short header keeps no tail from a longer one before
  // it.
  writeBytes(dir.host("read"), bytes);
  IStream in;
  in.open(dir.lib("read").c_str(), MODE_ALBUM_READ);
  int status = album.readHeader(in, 0);
  in.close();
  return status;
}

TEST(Header, ReadingAcceptsTheThreeSignaturesAndRefusesOldLevels) {
  TempDir dir;
  struct Case {
    std::string signature;
    int level;
    int status;
  } cases[] = {
      {kSignature, 14, ALBUM_OK},
      {"Zenvoll Album v1.01   ", 14, ALBUM_OK},
      {"Zenvoll Album v1.00   ", 14, ALBUM_OK},
      {"Zenvoll Album v1.02  X", 14, ALBUM_OK},  // the 22nd character is not compared
      {"Zenvoll Album v1.03   ", 14, ALBUM_BAD_SIGNATURE},
      {"zenvoll album v1.02   ", 14, ALBUM_BAD_SIGNATURE},
      {std::string(22, '\0'), 14, ALBUM_BAD_SIGNATURE},
      {kSignature, 13, ALBUM_OLD_FORMAT},
      {kSignature, 0x8000, ALBUM_OLD_FORMAT},  // negative as a signed word
      {"Not an album at all!!!", 13, ALBUM_OLD_FORMAT},  // the level wins
      {kSignature, 0x7FFF, ALBUM_OK},
  };
  for (const Case& c : cases) {
    TAlbum album(nullptr, "x");
    EXPECT_EQ(readHeaderOf(album, header(c.signature, c.level, dir), dir), c.status)
        << c.signature << " " << c.level;
    // The current texts are put back; the words stay as read.
    EXPECT_EQ(std::string(album.signature(), 22), kSignature);
    EXPECT_EQ(album.markWord(), 0x1234);
    // Level 0x8000 comes back as -32768, which is below 14 and so refused, while 0x7FFF is 32767
    // and passes.
    EXPECT_EQ(album.formatLevel(), static_cast<std::int16_t>(c.level));
    EXPECT_EQ(album.reserved16(0), 0x3b3a);
    EXPECT_EQ(album.reserved16(1), 0x3d3c);
    EXPECT_EQ(album.reserved32(0), 0x41403f3eu);
    EXPECT_EQ(album.reserved32(1), 0x45444342u);
  }
}

TEST(Header, AFileShorterThanTheHeaderIsAReadError) {
  TempDir dir;
  std::string full = header(kSignature, 14, dir);
  // The cuts are an empty file, one inside the signature, one right after it, and one a single
  // byte short of the full 70.
  for (std::size_t n : {0, 1, 22, 69}) {
    TAlbum album(nullptr, "x");
    EXPECT_EQ(readHeaderOf(album, full.substr(0, n), dir), ALBUM_READ_ERROR) << n;
  }
}

}  // namespace
