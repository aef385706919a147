#pragma once
// AV1 inside HEIF files, decoded by libaom. libheif picks its AV1 decoder by priority, and the
// one it ranks first, libdav1d, keeps memory of some damaged pictures for good; naming a
// decoder in the decoding options reaches the picture itself but not its alpha plane. So the
// album gives libheif a decoder of its own over libaom, ranked above every AV1 decoder libheif
// brings, and every AV1 stream of a file (picture, alpha plane, thumbnail, grid tile) goes
// through it, whatever the file's brand says. Internal to outside/printer.

namespace imaging {

// libheif checks every plane it allocates against this, also those sized by the coded stream,
// which a damaged file can make anything (a 654-byte file claimed four planes of 1.2 GB); the
// AV1 decoder checks the largest frame its stream declares against it before decoding. A
// phone's panorama is about 16,000 pixels wide.
constexpr int MAX_HEIF_SIDE = 16384;
// Decoded whole: HEIF has no scaled decode. Phones write up to about 50 megapixels.
constexpr long long MAX_HEIF_PIXELS = 64'000'000;

// The decoder's id, for heif_decoding_options::decoder_id.
inline constexpr char AV1_DECODER_ID[] = "vellumoire-aom";

// Registers the decoder with libheif (after heif_init). False when libheif refuses it; AV1 is
// then decoded by libheif's own choice.
bool registerAv1Decoder();

}  // namespace imaging
