#pragma once
// What a photograph is: the facts a camera wrote into its file (EXIF, read with libexiv2, the
// library photo managers use) and those of the file itself, for the information panel of the
// browser notebook and for ordering pictures by the date they were taken.
//
//   metadata::PhotoFacts facts;
//   std::string why;
//   if (metadata::readPhotoFacts("C:\\PHOTOS\\IMG_0001.JPG", facts, why)) show(facts.camera);
//
// Every text is UTF-8 and empty when the file does not tell it.

#include <string>

#include "vellumoire/platform/export.h"

namespace metadata {

struct PhotoFacts {
  std::string taken;        // "2024-07-14 10:31:05": the date and time the picture was taken
  std::string camera;       // "Canon EOS R6": make and model, the make not repeated
  std::string lens;         // "RF24-105mm F4 L IS USM"
  std::string exposure;     // "1/250 s", "2 s"
  std::string aperture;     // "f/5.6"
  std::string iso;          // "ISO 200"
  std::string focalLength;  // "50 mm"
  int width = 0, height = 0;  // in pixels, as the picture is shown (upright); 0 when unknown
  std::string format;         // "JPEG", ... from the file's first bytes; "" when none we read
  long long fileSize = 0;     // bytes
  std::string modified;       // the file's last change, local time, as `taken` is written
  std::string hostPath;       // the path as the disk spells it (UTF-8, '/')
  bool missing = false;       // out: false was returned because there is no such file
};

// The `why` of a read that ran out of memory: no verdict on the file.
constexpr const char* OUT_OF_MEMORY = "out of memory";

// The facts of the picture file at `ansiPath` (the album's ANSI path), read through the
// platform's file door. False with `why` set when the file cannot be found (`missing` set),
// read or looked at, or memory ran out (OUT_OF_MEMORY); a file without metadata, or with
// damaged metadata, gives true with those fields empty.
OUTSIDE_API bool readPhotoFacts(const char* ansiPath, PhotoFacts& out, std::string& why);

// When the picture was taken, for ordering: `taken` when the file tells it, else the file's
// last change (`modified`); "" when neither is known. Texts of this form order as times do.
OUTSIDE_API std::string takenOrModified(const PhotoFacts& facts);

}  // namespace metadata
