#pragma once
// The sizes a HEIF file's derived pictures (grids of tiles, overlays) say they are, read from
// the file itself before anything is decoded: libheif makes a derived picture as large as its
// descriptor says, whatever size its properties declare (a 586-byte file declared 61 x 47 and
// had libheif make 15,616 x 12,032). Internal to outside/printer.

#include <cstddef>
#include <cstdint>

namespace imaging {

// False when a grid ("grid") or overlay ("iovl") item of the file's meta box says it is
// larger than maxSide on a side or than maxPixels in all; width and height then give that
// size. Items whose descriptor cannot be found or read are passed over (libheif refuses
// them itself).
bool derivedPicturesFit(const unsigned char* data, std::size_t length, long long maxSide,
                        long long maxPixels, long long& width, long long& height);

// False when an HEVC stream of the file (the parameter sets of an hvcC property) says it is
// larger than maxSide on a side or than maxPixels in all: libde265 makes its pictures at that
// size, whatever the item's properties declare. width and height then give that size.
bool codedPicturesFit(const unsigned char* data, std::size_t length, long long maxSide, long long maxPixels,
                      long long& width, long long& height);

// The size an HEVC sequence parameter set (a NAL unit, its two-byte header first) codes its
// pictures at; false when it cannot be read.
bool hevcCodedSize(const unsigned char* nal, std::size_t length, long long& width, long long& height);

// How the coded picture of item `id` samples its colours, as its coding's configuration
// (hvcC, av1C) says; of a grid or overlay, its first picture's. libheif gives a decoded
// picture in another sampling unless it is asked for this one.
enum class CodedChroma { Unknown, Monochrome, Chroma420, Chroma422, Chroma444 };
CodedChroma codedChroma(const unsigned char* data, std::size_t length, std::uint32_t id);

}  // namespace imaging
