#pragma once
// Small files that make a decoder do far more than their size suggests, as damaged or hostile
// files do: a PNG whose text chunk claims gigabytes, and a TIFF whose planes each lie in one
// strip (a decoder that reads it in bands decodes each strip again from its start for every
// band). The grids of heif_grid.h are the HEIF kind.

#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pictures {

namespace hostile {

inline void put32(std::string& d, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) d += char(v >> shift);
}
inline std::string chunk(const char* type, const std::string& data) {
  std::string c;
  put32(c, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  c += body;
  put32(c, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return c;
}

}  // namespace hostile

// A 1 x 1 PNG's header, then a text chunk that claims `claimed` bytes of which a few follow
// (49 bytes in all).
inline std::string pngTextClaiming(std::uint32_t claimed) {
  std::string ihdr;
  hostile::put32(ihdr, 1);
  hostile::put32(ihdr, 1);
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + hostile::chunk("IHDR", ihdr);
  hostile::put32(png, claimed);
  return png + "tEXtTitle" + std::string(1, '\0') + "ab";
}

// A width x height RGB TIFF (8 bits a sample) in three planes, each in one deflated strip,
// of broad stripes that compress to little. "" when it cannot be written.
inline std::string planarTiffInOneStrip(int width, int height) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return "";
  std::string out;
  // libtiff closes the descriptor it is given: it gets one of its own.
  int fd = dup(fileno(file));
  TIFF* t = fd >= 0 ? TIFFFdOpen(fd, "planes.tif", "w") : nullptr;
  if (t == nullptr && fd >= 0) close(fd);
  if (t != nullptr) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
    std::vector<unsigned char> row(static_cast<std::size_t>(width));
    bool written = true;
    for (int plane = 0; written && plane < 3; ++plane)
      for (int y = 0; written && y < height; ++y) {
        for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = static_cast<unsigned char>(x / 64 * 40 + y / 64 * 25 + plane * 70);
        written = TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), static_cast<std::uint16_t>(plane)) == 1;
      }
    TIFFFlush(t);
    if (written) {
      std::fseek(file, 0, SEEK_END);
      long size = std::ftell(file);
      std::rewind(file);
      out.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
      if (std::fread(out.data(), 1, out.size(), file) != out.size()) out.clear();
    }
    TIFFClose(t);
  }
  std::fclose(file);
  return out;
}

}  // namespace pictures
