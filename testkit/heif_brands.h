#pragma once
// The brands of an ISO media file's file-type box, rewritten: an AVIF made by an encoder
// becomes AV1 in a file that does not say so.

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pictures {

// The file with every "avif" brand of its file-type box (the major one at 8, the compatible
// ones from 16 to the box's end) made the generic "mif1". Bytes: std::string or a vector of
// bytes.
template <class Bytes>
Bytes withoutAvifBrand(Bytes file) {
  auto* data = reinterpret_cast<unsigned char*>(file.data());
  if (file.size() < 16 || std::memcmp(data + 4, "ftyp", 4) != 0) return file;
  std::size_t end = std::min<std::size_t>(file.size(), (std::size_t{data[0]} << 24) | (std::size_t{data[1]} << 16) |
                                                           (std::size_t{data[2]} << 8) | data[3]);
  for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4)
    if (std::memcmp(data + at, "avif", 4) == 0) std::memcpy(data + at, "mif1", 4);
  return file;
}

}  // namespace pictures
