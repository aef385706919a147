#pragma once
// The picture formats the album reads: one row each, and everything that knows formats reads
// these rows (the ImageFormat ids, the sniffing of a file's first bytes, the names and the
// list in help texts and messages, the decoding, the endings the folder chooser shows).
//
//   FORMAT(Id, "name", "listed as", "endings", sniff, decoder)
//
//   Id         the ImageFormat member
//   name       the format's name in messages and in imageFormatName
//   listed as  its name in IMAGE_FORMAT_LIST, the list the help texts show
//   endings    the file name endings the folder chooser shows as pictures: lower case,
//              each with its dot, separated by one space (a picture is told by its content,
//              never by its name; the endings only decide what a listing shows)
//   sniff      whether the first SNIFF_BYTES bytes (or fewer) are of this format
//   decoder    the decoder (sniff and decoder are the picture decoders' own functions,
//              bool sniff(const unsigned char*, std::size_t) and bool decoder(const
//              DecodeRequest&, Image&, std::string&), named here for them alone)
//
// The rows are tried in order; no two formats' first bytes agree. Adding a format is a row
// here, its sniff and decoder beside the others, and its library in the build.

#define VELLUMOIRE_IMAGE_FORMATS(FORMAT)                                              \
  FORMAT(Jpeg, "JPEG", "JPEG", ".jpg .jpeg", sniffJpeg, decodeJpeg)                  \
  FORMAT(Png, "PNG", "PNG", ".png", sniffPng, decodePng)                             \
  FORMAT(Bmp, "BMP", "BMP", ".bmp", sniffBmp, decodeBmp)                             \
  FORMAT(Gif, "GIF", "GIF", ".gif", sniffGif, decodeGif)                             \
  FORMAT(Heif, "HEIF", "HEIF/HEIC", ".heic .heif", sniffHeif, decodeHeif)            \
  FORMAT(Avif, "AVIF", "AVIF", ".avif", sniffAvif, decodeHeif)                       \
  FORMAT(Webp, "WebP", "WebP", ".webp", sniffWebp, decodeWebp)                       \
  FORMAT(Tiff, "TIFF", "TIFF", ".tif .tiff", sniffTiff, decodeTiff)
