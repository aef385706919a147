// Reading the descriptors of a HEIF file's grids and overlays: the meta box's item infos
// (iinf) give each item's type, its locations (iloc) where its data lies, in the file or in
// the meta box's own data (idat). Every offset and length is checked against the box it
// lies in.

#include "outside/printer/heif_items.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace imaging {

namespace {

// Bytes [at, end) of the file, read from the front; a read past the end fails and stays failed.
struct Reader {
  const unsigned char* data;
  std::size_t at, end;
  bool ok = true;

  // Big-endian: the bytes 01 02 give 258. A width of 0 gives 0 and moves nothing, which the
  // optional fields of iloc rely on; a width over 8 fails. A failed read also gives 0, so callers
  // may read several fields and test ok once. The subtraction needs at never to pass end, which
  // each Reader must be given from the start.
  std::uint64_t number(int bytes) {
    if (bytes < 0 || bytes > 8 || end - at < static_cast<std::size_t>(bytes) || !ok) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | data[at++];
    return v;
  }
  bool skip(std::size_t n) {
    if (!ok || end - at < n) return ok = false;
    at += n;
    return true;
  }
};

struct Box {
  char type[5] = {};
  std::size_t content = 0, end = 0;  // [content, end) after the header
};

// The boxes in [from, to), in order; a box whose size runs past `to` ends the list.
std::vector<Box> boxesIn(const unsigned char* data, std::size_t from, std::size_t to) {
  std::vector<Box> boxes;
  Reader r{data, from, to};
  while (r.ok && to - r.at >= 8) {
    std::size_t start = r.at;
    std::uint64_t size = r.number(4);
    Box b;
    std::memcpy(b.type, data + r.at, 4);
    r.skip(4);
    // A size of 1 says that the real size follows the type in 64 bits, and 0 that the box reaches
    // to the end of its parent. The header is thus 8 or 16 bytes long.
    if (size == 1) size = r.number(8);
    else if (size == 0) size = to - start;
    std::size_t header = r.at - start;
    // A size smaller than the header would put b.end before the content or leave the reader where
    // it was, so the loop might never end. Comparing with to - start avoids an overflow of start +
    // size.
    if (!r.ok || size < header || size > to - start) break;
    b.content = r.at;
    b.end = start + static_cast<std::size_t>(size);
    boxes.push_back(b);
    r.at = b.end;
  }
  return boxes;
}

// Gives the first box of that type, as a pointer into the vector, so the vector must outlive the
// result. Callers keep each list in a named variable for this reason.
const Box* named(const std::vector<Box>& boxes, const char* type) {
  for (const Box& b : boxes)
    if (std::memcmp(b.type, type, 4) == 0) return &b;
  return nullptr;
}

struct Location {
  int method = 0;  // 0: in the file, 1: in idat
  std::uint64_t offset = 0, length = 0;  // the first extent's
};

// The item types of iinf (item id to type).
std::map<std::uint32_t, std::uint32_t> itemTypes(const unsigned char* data, const Box& iinf) {
  std::map<std::uint32_t, std::uint32_t> types;
  Reader r{data, iinf.content, iinf.end};
  int version = static_cast<int>(r.number(1));
  // Skips the three flag bytes that follow the version in a full box.
  r.skip(3);
  r.number(version == 0 ? 2 : 4);  // entry count: the boxes that follow say it
  if (!r.ok) return types;
  for (const Box& infe : boxesIn(data, r.at, iinf.end)) {
    if (std::memcmp(infe.type, "infe", 4) != 0) continue;
    Reader e{data, infe.content, infe.end};
    int v = static_cast<int>(e.number(1));
    e.skip(3);
    if (v < 2) continue;  // no item types before version 2
    // Version 2 has item ids of 16 bits, later ones of 32.
    std::uint32_t id = static_cast<std::uint32_t>(e.number(v == 2 ? 2 : 4));
    e.number(2);  // protection index
    std::uint32_t type = static_cast<std::uint32_t>(e.number(4));
    // An entry cut short is left out rather than stored with zeros; of two entries with one id the
    // later stays.
    if (e.ok) types[id] = type;
  }
  return types;
}

std::map<std::uint32_t, Location> itemLocations(const unsigned char* data, const Box& iloc) {
  std::map<std::uint32_t, Location> locations;
  Reader r{data, iloc.content, iloc.end};
  int version = static_cast<int>(r.number(1));
  r.skip(3);
  std::uint64_t sizes = r.number(2);
  // Four widths in bytes are packed into 16 bits: 0x4480 means offsets of 4, lengths of 4, bases
  // of 8 and no extent index. Before version 1 the last four bits are not an index width and are
  // ignored.
  int offsetSize = static_cast<int>(sizes >> 12), lengthSize = static_cast<int>((sizes >> 8) & 0xF);
  int baseSize = static_cast<int>((sizes >> 4) & 0xF), indexSize = version >= 1 ? static_cast<int>(sizes & 0xF) : 0;
  std::uint64_t count = r.number(version < 2 ? 2 : 4);
  for (std::uint64_t i = 0; r.ok && i < count; ++i) {
    std::uint32_t id = static_cast<std::uint32_t>(r.number(version < 2 ? 2 : 4));
    Location l;
    if (version >= 1) l.method = static_cast<int>(r.number(2) & 0xF);
    r.number(2);  // data reference index
    std::uint64_t base = r.number(baseSize);
    std::uint64_t extents = r.number(2);
    // Every extent is read, although only the first is kept, because the next item starts after
    // the last of them. The size fields wanted later stand at the very front of the item's data.
    for (std::uint64_t k = 0; r.ok && k < extents; ++k) {
      r.number(indexSize);
      std::uint64_t offset = r.number(offsetSize), length = r.number(lengthSize);
      if (k == 0) {
        l.offset = base + offset;
        l.length = length;
      }
    }
    if (r.ok && extents > 0) locations[id] = l;
  }
  return locations;
}

// Packs the letters in the order in which Reader::number(4) reads them, so "grid" is 0x67726964
// and compares directly with an item type. The casts keep a char above 127 from spreading its sign
// bit.
constexpr std::uint32_t fourcc(const char* t) {
  return (std::uint32_t(static_cast<unsigned char>(t[0])) << 24) | (std::uint32_t(static_cast<unsigned char>(t[1])) << 16) |
         (std::uint32_t(static_cast<unsigned char>(t[2])) << 8) | std::uint32_t(static_cast<unsigned char>(t[3]));
}

// The item properties (ipco's boxes, from 1) associated with each item (ipma).
std::map<std::uint32_t, std::vector<unsigned>> associations(const unsigned char* data, const Box& ipma) {
  std::map<std::uint32_t, std::vector<unsigned>> out;
  Reader r{data, ipma.content, ipma.end};
  int version = static_cast<int>(r.number(1));
  int flags = static_cast<int>(r.number(3));
  std::uint64_t entries = r.number(4);
  for (std::uint64_t i = 0; r.ok && i < entries; ++i) {
    std::uint32_t id = static_cast<std::uint32_t>(r.number(version < 1 ? 2 : 4));
    std::uint64_t count = r.number(1);
    for (std::uint64_t k = 0; r.ok && k < count; ++k) {
      std::uint64_t v = r.number((flags & 1) != 0 ? 2 : 1);
      // The top bit marks a property as essential and is no part of the index: the byte 0x83 means
      // property 3. Flag bit 0 widens each entry from 8 to 16 bits.
      unsigned index = static_cast<unsigned>((flags & 1) != 0 ? v & 0x7FFF : v & 0x7F);
      if (r.ok) out[id].push_back(index);
    }
  }
  return out;
}

// The first item a grid or overlay is made of (iref's "dimg"); 0 when none.
std::uint32_t firstPart(const unsigned char* data, const Box& iref, std::uint32_t id) {
  Reader r{data, iref.content, iref.end};
  int version = static_cast<int>(r.number(1));
  r.skip(3);
  if (!r.ok) return 0;
  const int idBytes = version == 0 ? 2 : 4;
  for (const Box& ref : boxesIn(data, r.at, iref.end)) {
    Reader e{data, ref.content, ref.end};
    std::uint32_t from = static_cast<std::uint32_t>(e.number(idBytes));
    std::uint64_t count = e.number(2);
    // Only the first target is read; the rest need no skipping, as the next reference is found
    // through its own box.
    std::uint32_t first = count > 0 ? static_cast<std::uint32_t>(e.number(idBytes)) : 0;
    if (e.ok && from == id && std::memcmp(ref.type, "dimg", 4) == 0) return first;
  }
  return 0;
}

// Bits of a NAL unit's payload, the emulation prevention bytes (0x000003) left out.
class Bits {
 public:
  Bits(const unsigned char* data, std::size_t length) {
    int zeros = 0;
    for (std::size_t i = 0; i < length; ++i) {
      // In the payload 00 00 03 01 the 3 is dropped and 00 00 01 remains. The count of zeros
      // starts again after a dropped byte, so the next 3 goes only if two new zeros come before
      // it.
      if (zeros >= 2 && data[i] == 3) {
        zeros = 0;
        continue;
      }
      zeros = data[i] == 0 ? zeros + 1 : 0;
      bytes_.push_back(data[i]);
    }
  }
  std::uint64_t bits(int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
      // Reading past the end gives 0 and clears ok_ for good, so a parser can read on and test
      // ok() at the end.
      if (at_ >= bytes_.size() * 8) {
        ok_ = false;
        return 0;
      }
      v = (v << 1) | ((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1u);
      ++at_;
    }
    return v;
  }
  void skip(std::size_t n) {
    at_ += n;
    if (at_ > bytes_.size() * 8) ok_ = false;
  }
  std::uint64_t ue() {  // Exp-Golomb
    int zeros = 0;
    // Counts the zeros before the first 1, then reads as many bits more: 00101 has two zeros, so
    // the value is 3 + 1 = 4. Past the end bits gives 0 but clears ok_, which stops the loop. The
    // limit of 31 zeros keeps the result within 32 bits.
    while (ok_ && bits(1) == 0)
      if (++zeros > 31) ok_ = false;
    return ok_ ? ((std::uint64_t{1} << zeros) - 1 + bits(zeros)) : 0;
  }
  bool ok() const { return ok_; }

 private:
  std::vector<unsigned char> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

bool hevcCodedSize(const unsigned char* nal, std::size_t length, long long& width, long long& height) {
  if (nal == nullptr || length < 3) return false;
  // The two bytes of the NAL unit header are left out. The fields below must be passed in exactly
  // this order, since the size has no fixed place and one wrong width would shift everything after
  // it.
  Bits b(nal + 2, length - 2);
  b.bits(4);  // the video parameter set
  const int subLayers = static_cast<int>(b.bits(3));
  b.bits(1);
  b.skip(88 + 8);  // the general profile, tier and level
  bool profile[8] = {}, level[8] = {};
  for (int i = 0; i < subLayers; ++i) {
    profile[i] = b.bits(1) != 0;
    level[i] = b.bits(1) != 0;
  }
  // The pairs of flags are padded to eight when there are any: with 2 sub-layers, 4 bits were read
  // and 12 are skipped, 16 in all.
  if (subLayers > 0) b.skip(static_cast<std::size_t>(2 * (8 - subLayers)));
  // Each sub-layer has its profile and its level only where its flags say so, which is why the
  // flags were kept in arrays.
  for (int i = 0; i < subLayers; ++i) b.skip((profile[i] ? 88 : 0) + (level[i] ? 8 : 0));
  b.ue();  // its own id
  if (b.ue() == 3) b.bits(1);  // 4:4:4, perhaps as separate planes
  // This is the size the decoder works at, before any cropping that the stream asks for further
  // on.
  const std::uint64_t w = b.ue(), h = b.ue();
  if (!b.ok()) return false;
  width = static_cast<long long>(w);
  height = static_cast<long long>(h);
  return true;
}

// Looks at every HEVC configuration among the properties, whether or not an item uses it. False
// comes only with a size that was read and is too large, and only then are width and height set; a
// file whose boxes cannot be followed gives true.
bool codedPicturesFit(const unsigned char* data, std::size_t length, long long maxSide, long long maxPixels,
                      long long& width, long long& height) {
  if (data == nullptr) return true;
  const std::vector<Box> top = boxesIn(data, 0, length);
  const Box* meta = named(top, "meta");
  // meta is a full box, so its children start 4 bytes in. The test keeps content + 4 from passing
  // end, which the readers' subtractions depend on.
  if (meta == nullptr || meta->end - meta->content < 4) return true;
  const std::vector<Box> inMeta = boxesIn(data, meta->content + 4, meta->end);
  const Box* iprp = named(inMeta, "iprp");
  if (iprp == nullptr) return true;
  const std::vector<Box> inIprp = boxesIn(data, iprp->content, iprp->end);
  const Box* ipco = named(inIprp, "ipco");
  if (ipco == nullptr) return true;
  for (const Box& p : boxesIn(data, ipco->content, ipco->end)) {
    if (std::memcmp(p.type, "hvcC", 4) != 0) continue;
    // The configuration record's 22 bytes, then arrays of NAL units of one type each.
    Reader r{data, p.content, p.end};
    r.skip(22);
    const std::uint64_t arrays = r.number(1);
    for (std::uint64_t a = 0; r.ok && a < arrays; ++a) {
      const unsigned type = static_cast<unsigned>(r.number(1) & 0x3F);
      const std::uint64_t count = r.number(2);
      for (std::uint64_t k = 0; r.ok && k < count; ++k) {
        const std::size_t size = static_cast<std::size_t>(r.number(2));
        const std::size_t at = r.at;
        // Moves past the unit before it is parsed, so the next one is found whatever this one
        // holds, and a size reaching past the box ends the loop.
        if (!r.skip(size)) break;
        long long w = 0, h = 0;
        // Type 33 is the sequence parameter set, which carries the size. The sides are tested
        // before the product, so w * h is worked out only for sides within maxSide.
        if (type == 33 && hevcCodedSize(data + at, size, w, h) && (w > maxSide || h > maxSide || w * h > maxPixels)) {
          width = w;
          height = h;
          return false;
        }
      }
    }
  }
  return true;
}

CodedChroma codedChroma(const unsigned char* data, std::size_t length, std::uint32_t id) {
  if (data == nullptr) return CodedChroma::Unknown;
  const std::vector<Box> top = boxesIn(data, 0, length);
  const Box* meta = named(top, "meta");
  if (meta == nullptr || meta->end - meta->content < 4) return CodedChroma::Unknown;
  const std::vector<Box> inMeta = boxesIn(data, meta->content + 4, meta->end);
  const Box* iprp = named(inMeta, "iprp");
  if (iprp == nullptr) return CodedChroma::Unknown;
  const std::vector<Box> inIprp = boxesIn(data, iprp->content, iprp->end);
  const Box* ipco = named(inIprp, "ipco");
  const Box* ipma = named(inIprp, "ipma");
  if (ipco == nullptr || ipma == nullptr) return CodedChroma::Unknown;
  const std::vector<Box> properties = boxesIn(data, ipco->content, ipco->end);
  const std::map<std::uint32_t, std::vector<unsigned>> of = associations(data, *ipma);
  const Box* iref = named(inMeta, "iref");
  // A grid of grids is no picture libheif makes; a few steps are enough.
  for (int depth = 0; depth < 4 && id != 0; ++depth) {
    auto found = of.find(id);
    if (found == of.end()) return CodedChroma::Unknown;
    // Indexes count from 1 in the order of ipco's boxes, and 0 stands for no property. One past
    // the list is passed over too.
    for (unsigned index : found->second) {
      if (index == 0 || index > properties.size()) continue;
      const Box& p = properties[index - 1];
      const std::size_t size = p.end - p.content;
      // Byte 16 of the HEVC record holds the chroma format in its low two bits, so a record of 16
      // bytes or fewer cannot be asked.
      if (std::memcmp(p.type, "hvcC", 4) == 0 && size > 16) {
        switch (data[p.content + 16] & 3) {
          case 0: return CodedChroma::Monochrome;
          case 1: return CodedChroma::Chroma420;
          case 2: return CodedChroma::Chroma422;
          default: return CodedChroma::Chroma444;
        }
      }
      if (std::memcmp(p.type, "av1C", 4) == 0 && size > 2) {
        const unsigned b = data[p.content + 2];
        if ((b & 0x10) != 0) return CodedChroma::Monochrome;
        // The two bits tell whether chroma is halved across and down: both give 4:2:0, across
        // alone 4:2:2, and neither 4:4:4.
        const bool x = (b & 0x08) != 0, y = (b & 0x04) != 0;
        return x && y ? CodedChroma::Chroma420 : x ? CodedChroma::Chroma422 : CodedChroma::Chroma444;
      }
    }
    // Reached when the item has no coder configuration of its own. The step limit also ends a
    // chain of references that leads back to itself; an id of 0 ends the search at once.
    id = iref != nullptr ? firstPart(data, *iref, id) : 0;  // a grid's or overlay's first picture
  }
  return CodedChroma::Unknown;
}

// A grid or overlay states its output size in its own descriptor, apart from the sizes of its
// parts, so it is tested here and not by codedPicturesFit. Items that cannot be located or read
// are passed over, and width and height are set only on false.
bool derivedPicturesFit(const unsigned char* data, std::size_t length, long long maxSide,
                        long long maxPixels, long long& width, long long& height) {
  if (data == nullptr) return true;
  const std::vector<Box> top = boxesIn(data, 0, length);
  const Box* meta = named(top, "meta");
  if (meta == nullptr || meta->end - meta->content < 4) return true;
  std::vector<Box> inMeta = boxesIn(data, meta->content + 4, meta->end);  // meta is a full box
  const Box* iinf = named(inMeta, "iinf");
  const Box* iloc = named(inMeta, "iloc");
  const Box* idat = named(inMeta, "idat");
  if (iinf == nullptr || iloc == nullptr) return true;
  std::map<std::uint32_t, Location> locations = itemLocations(data, *iloc);
  for (const auto& [id, type] : itemTypes(data, *iinf)) {
    if (type != fourcc("grid") && type != fourcc("iovl")) continue;
    auto found = locations.find(id);
    if (found == locations.end()) continue;
    const Location& l = found->second;
    std::size_t from = 0, to = 0;
    // Method 0 counts offsets from the start of the file, method 1 from the content of idat. Other
    // methods are passed over.
    if (l.method == 0) {
      from = 0;
      to = length;
    } else if (l.method == 1 && idat != nullptr) {
      from = idat->content;
      to = idat->end;
    } else {
      continue;
    }
    // Written as subtractions so that large 64-bit values cannot wrap: in a range of 100 bytes,
    // offset 90 leaves room for a length of at most 10. Only after this test are the casts and
    // sums below sure to stay in range.
    if (l.offset > to - from || l.length > to - from - l.offset) continue;
    Reader r{data, from + static_cast<std::size_t>(l.offset), from + static_cast<std::size_t>(l.offset + l.length)};
    r.number(1);  // version
    int flags = static_cast<int>(r.number(1));
    // A grid's rows and columns, an overlay's four fill values, then the size, in 16 or 32 bits.
    r.skip(type == fourcc("grid") ? 2 : 8);
    int bytes = (flags & 1) != 0 ? 4 : 2;
    long long w = static_cast<long long>(r.number(bytes)), h = static_cast<long long>(r.number(bytes));
    if (!r.ok) continue;
    // Each side may have 32 bits, so the sides are tested first and the product is formed only
    // when both are within maxSide.
    if (w > maxSide || h > maxSide || w * h > maxPixels) {
      width = w;
      height = h;
      return false;
    }
  }
  return true;
}

}  // namespace imaging
