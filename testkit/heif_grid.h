#pragma once
// A HEIF file whose primary picture is a grid of tiles, made from an encoder's file of one
// coded picture: that picture becomes the grid's every tile, and the grid says what size it
// is (its descriptor) apart from what size its properties declare. A few hundred bytes can so
// claim any size, as a damaged or hostile file does.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace pictures {

namespace heifgrid {

inline std::uint32_t be32(const std::string& d, std::size_t at) {
  return (std::uint32_t(static_cast<unsigned char>(d[at])) << 24) |
         (std::uint32_t(static_cast<unsigned char>(d[at + 1])) << 16) |
         (std::uint32_t(static_cast<unsigned char>(d[at + 2])) << 8) | std::uint32_t(static_cast<unsigned char>(d[at + 3]));
}
inline void put16(std::string& d, std::uint32_t v) {
  d += char(v >> 8);
  d += char(v);
}
inline void put32(std::string& d, std::uint32_t v) {
  put16(d, v >> 16);
  put16(d, v & 0xFFFF);
}
inline std::string box(const char* type, const std::string& content) {
  std::string b;
  put32(b, static_cast<std::uint32_t>(8 + content.size()));
  b += type;
  return b + content;
}
inline std::string fullBox(const char* type, int version, std::uint32_t flags, const std::string& content) {
  std::string head;
  head += char(version);
  head += char(flags >> 16);
  head += char(flags >> 8);
  head += char(flags);
  return box(type, head + content);
}
// The whole box `type` found among the boxes in [from, to) ("" when there is none); `at`
// gets its offset.
inline std::string find(const std::string& d, std::size_t from, std::size_t to, const char* type, std::size_t& at) {
  for (std::size_t p = from; p + 8 <= to;) {
    std::uint32_t size = be32(d, p);
    if (size < 8 || size > to - p) return "";
    if (d.compare(p + 4, 4, type) == 0) {
      at = p;
      return d.substr(p, size);
    }
    p += size;
  }
  return "";
}

}  // namespace heifgrid

// `single`: a HEIC or AVIF file whose primary item is one coded picture, as heif-enc writes
// one of 64 x 64 pixels (an hvcC or av1C property, an ispe and a pixi, its data in the mdat
// box; heif-enc makes a grid of a picture of some other sizes). The result's primary
// picture is a `rows` x `columns` grid of that picture, `gridWidth` x `gridHeight` as its
// descriptor says, `declaredWidth` x `declaredHeight` as its ispe property says. "" when
// `single` is not such a file.
inline std::string heifGridOf(const std::string& single, int rows, int columns, std::uint32_t gridWidth,
                              std::uint32_t gridHeight, std::uint32_t declaredWidth, std::uint32_t declaredHeight) {
  using namespace heifgrid;
  std::size_t at = 0, metaAt = 0;
  std::string ftyp = find(single, 0, single.size(), "ftyp", at);
  std::string meta = find(single, 0, single.size(), "meta", metaAt);
  if (ftyp.empty() || meta.empty()) return "";
  const std::size_t inMeta = metaAt + 12, metaEnd = metaAt + meta.size();
  std::string hdlr = find(single, inMeta, metaEnd, "hdlr", at);
  std::size_t iprpAt = 0, ipcoAt = 0;
  std::string iprp = find(single, inMeta, metaEnd, "iprp", iprpAt);
  std::string ipco = iprp.empty() ? "" : find(single, iprpAt + 8, iprpAt + iprp.size(), "ipco", ipcoAt);
  if (hdlr.empty() || ipco.empty()) return "";
  const std::size_t inIpco = ipcoAt + 8, ipcoEnd = ipcoAt + ipco.size();
  std::string config = find(single, inIpco, ipcoEnd, "hvcC", at);
  const bool av1 = config.empty();
  if (av1) config = find(single, inIpco, ipcoEnd, "av1C", at);
  std::string ispe = find(single, inIpco, ipcoEnd, "ispe", at);
  std::string pixi = find(single, inIpco, ipcoEnd, "pixi", at);
  // The primary item's data, by its location (the file holds its EXIF block too).
  std::string pitmIn = find(single, inMeta, metaEnd, "pitm", at);
  std::string ilocIn = find(single, inMeta, metaEnd, "iloc", at);
  if (config.empty() || ispe.empty() || pitmIn.size() < 14 || ilocIn.size() < 16) return "";
  const std::uint32_t primary = (std::uint32_t(static_cast<unsigned char>(pitmIn[12])) << 8) |
                                static_cast<unsigned char>(pitmIn[13]);
  const int ilocVersion = static_cast<unsigned char>(ilocIn[8]);
  const int offsetSize = static_cast<unsigned char>(ilocIn[12]) >> 4, lengthSize = static_cast<unsigned char>(ilocIn[12]) & 0xF;
  const int baseSize = static_cast<unsigned char>(ilocIn[13]) >> 4;
  if (ilocVersion > 1 || (offsetSize != 4 && offsetSize != 0) || lengthSize != 4 || (baseSize != 0 && baseSize != 4))
    return "";
  std::string coded;
  std::size_t p = 16;
  const std::uint32_t count = (be32(ilocIn, 12) & 0xFFFF);
  for (std::uint32_t i = 0; i < count && p + 6 <= ilocIn.size(); ++i) {
    std::uint32_t id = be32(ilocIn, p) >> 16;
    p += 2 + (ilocVersion == 1 ? 2 : 0) + 2;  // id, construction method, data reference
    std::uint32_t base = baseSize == 4 ? be32(ilocIn, p) : 0;
    p += static_cast<std::size_t>(baseSize);
    std::uint32_t extents = be32(ilocIn, p) >> 16;
    p += 2;
    for (std::uint32_t k = 0; k < extents && p + 8 <= ilocIn.size(); ++k) {
      std::uint32_t offset = base + (offsetSize == 4 ? be32(ilocIn, p) : 0);
      p += static_cast<std::size_t>(offsetSize);
      std::uint32_t length = be32(ilocIn, p);
      p += 4;
      if (id == primary && offset <= single.size() && length <= single.size() - offset) coded += single.substr(offset, length);
    }
  }
  if (coded.empty()) return "";
  const int tiles = rows * columns;

  // Item 1 the grid (its descriptor in idat), item 2 the coded picture, each tile of the grid.
  std::string gridData;
  gridData += char(0);                               // version
  const bool wide = gridWidth > 0xFFFF || gridHeight > 0xFFFF;
  gridData += char(wide ? 1 : 0);                    // flags: 32-bit sizes
  gridData += char(rows - 1);
  gridData += char(columns - 1);
  if (wide) {
    put32(gridData, gridWidth);
    put32(gridData, gridHeight);
  } else {
    put16(gridData, gridWidth);
    put16(gridData, gridHeight);
  }
  std::string pitm = fullBox("pitm", 0, 0, std::string("\0\1", 2));
  std::string infe1 = fullBox("infe", 2, 0, std::string("\0\1\0\0grid\0", 9));
  std::string infe2 = fullBox("infe", 2, 1, std::string("\0\2\0\0", 4) + (av1 ? "av01" : "hvc1") + std::string(1, '\0'));
  std::string iinfContent;
  put16(iinfContent, 2);
  std::string iinf = fullBox("iinf", 0, 0, iinfContent + infe1 + infe2);
  std::string dimg;
  put16(dimg, 1);
  put16(dimg, static_cast<std::uint32_t>(tiles));
  for (int i = 0; i < tiles; ++i) put16(dimg, 2);
  std::string iref = fullBox("iref", 0, 0, box("dimg", dimg));
  std::string gridIspe;
  put32(gridIspe, declaredWidth);
  put32(gridIspe, declaredHeight);
  // Properties: 1 the coding's configuration, 2 the tile's size, 3 its bits, 4 the grid's size.
  std::string newIpco = box("ipco", config + ispe + (pixi.empty() ? fullBox("pixi", 0, 0, std::string("\3\10\10\10", 4)) : pixi) +
                                        fullBox("ispe", 0, 0, gridIspe));
  std::string ipma;
  put32(ipma, 2);
  put16(ipma, 1);
  ipma += char(1);
  ipma += char(4);
  put16(ipma, 2);
  ipma += char(3);
  ipma += char(0x81);
  ipma += char(2);
  ipma += char(3);
  std::string newIprp = box("iprp", newIpco + fullBox("ipma", 0, 0, ipma));
  std::string idat = box("idat", gridData);

  // iloc, version 1: offsets and lengths of 4 bytes; the tile's offset is fixed once the
  // sizes before the mdat box are known (the iloc box's own size does not depend on it).
  auto iloc = [&](std::uint32_t codedOffset) {
    std::string c;
    c += char(0x44);  // offset_size 4, length_size 4
    c += char(0x00);  // base_offset_size 0, index_size 0
    put16(c, 2);
    put16(c, 1);
    put16(c, 1);  // construction method 1: idat
    put16(c, 0);
    put16(c, 1);
    put32(c, 0);
    put32(c, static_cast<std::uint32_t>(gridData.size()));
    put16(c, 2);
    put16(c, 0);  // construction method 0: the file
    put16(c, 0);
    put16(c, 1);
    put32(c, codedOffset);
    put32(c, static_cast<std::uint32_t>(coded.size()));
    return fullBox("iloc", 1, 0, c);
  };
  auto file = [&](std::uint32_t codedOffset) {
    return ftyp + fullBox("meta", 0, 0, hdlr + pitm + iloc(codedOffset) + iinf + iref + newIprp + idat) + box("mdat", coded);
  };
  std::string first = file(0);
  return file(static_cast<std::uint32_t>(first.size() - coded.size()));
}

}  // namespace pictures
