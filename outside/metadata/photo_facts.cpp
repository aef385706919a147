// Reading a photograph's facts with libexiv2 from the bytes of its file, which come through
// the platform's file door (exiv2 is never handed a path). Only the head of a large file is
// read first: a camera writes its EXIF before the pixels; when the head tells nothing, the
// whole file is read (some HEIF and TIFF files keep their metadata after the pixels).

#include "vellumoire/metadata/photo_facts.h"

#include <exiv2/exiv2.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"
#include "vellumoire/printer/image.h"
#include "outside/platform/clock.h"

using vellumoire::ImageFormat;
using vellumoire::imageFormatName;
using vellumoire::sniffImageFormat;

using platform::MODE_PICTURE_READ;

namespace metadata {

namespace {

constexpr std::size_t HEAD_BYTES = 1 << 20;
constexpr long MAX_FILE_BYTES = 256L << 20;

void startExiv2() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);  // a damaged file is said by our result
    Exiv2::XmpParser::initialize();                // once, before threads read at once
    Exiv2::enableBMFF(true);                       // HEIF and AVIF
  });
}

std::string fileWhy(const char* what) {
  int error = platform::lastFileError();
  return std::string("cannot be ") + what + ": " + std::strerror(error != 0 ? error : EIO);
}

// Up to `limit` bytes of the file; `whole` says whether that is all of it.
bool readFile(const char* path, std::size_t limit, std::vector<unsigned char>& data, long& size,
              bool& whole, std::string& why) {
  data.clear();
  platform::FileHandle file = platform::fileOpen(path, MODE_PICTURE_READ);
  if (file == platform::NO_FILE) {
    why = fileWhy("opened");
    return false;
  }
  size = platform::fileSize(file);
  bool ok = size >= 0;
  if (!ok) why = fileWhy("read");
  if (ok) {
    std::size_t want = std::min(static_cast<std::size_t>(std::min(size, MAX_FILE_BYTES)), limit);
    data.resize(want);
    std::size_t got = 0;
    while (got < want) {
      long n = platform::fileRead(file, data.data() + got, want - got);
      if (n < 0) {
        ok = false;
        why = fileWhy("read");
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    data.resize(got);
    whole = static_cast<long>(got) >= size;
  }
  platform::fileClose(file);
  return ok;
}

// A text the camera wrote: blanks and NULs trimmed; bytes that are no UTF-8 taken as Latin-1.
std::string cleanText(const std::string& raw) {
  std::size_t end = raw.find('\0');
  std::string s = raw.substr(0, end);
  std::size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
  bool utf8 = true;
  for (std::size_t i = 0; i < s.size() && utf8;) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
    if (more == 9 || i + more >= s.size()) {
      utf8 = false;
      break;
    }
    for (std::size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) utf8 = false;
    i += more + 1;
  }
  if (utf8) return s;
  std::string latin;
  for (unsigned char c : s) {
    if (c < 0x80) {
      latin += static_cast<char>(c);
    } else {
      latin += static_cast<char>(0xC0 | (c >> 6));
      latin += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return latin;
}

// "2024:07:14 10:31:05" (EXIF's form) as "2024-07-14 10:31:05"; "" when it is not a time.
std::string exifTime(const std::string& raw) {
  std::string s = cleanText(raw);
  if (s.size() < 19) return "";
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (s[i] < '0' || s[i] > '9') return "";
  if (s[4] != ':' && s[4] != '-') return "";
  if (s[7] != ':' && s[7] != '-') return "";
  if ((s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':') return "";
  if (s.compare(0, 4, "0000") == 0) return "";  // cameras without a clock write zeros
  std::string out = s.substr(0, 19);
  out[4] = out[7] = '-';
  out[10] = ' ';
  return out;
}

std::string number(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

bool rationalOf(const Exiv2::Exifdatum& d, double& value) {
  Exiv2::Rational r = d.toRational(0);
  if (r.second == 0 || r.first <= 0) return false;
  value = static_cast<double>(r.first) / r.second;
  return std::isfinite(value);
}

std::string exposureText(const Exiv2::Exifdatum& d) {
  double t;
  if (!rationalOf(d, t)) return "";
  if (t >= 0.3) return number(t, 1) + " s";
  return "1/" + number(std::round(1.0 / t), 0) + " s";
}

void readExif(const Exiv2::ExifData& exif, PhotoFacts& out) {
  using Exiv2::ExifKey;
  auto text = [&](const char* key) {
    auto pos = exif.findKey(ExifKey(key));
    return pos == exif.end() ? std::string() : pos->toString();
  };
  for (const char* key :
       {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized", "Exif.Image.DateTime"}) {
    out.taken = exifTime(text(key));
    if (!out.taken.empty()) break;
  }
  std::string make = cleanText(text("Exif.Image.Make"));
  std::string model = cleanText(text("Exif.Image.Model"));
  if (!make.empty() && model.size() >= make.size() &&
      strncasecmp(model.c_str(), make.c_str(), make.size()) == 0)
    out.camera = model;
  else
    out.camera = make.empty() ? model : model.empty() ? make : make + " " + model;
  out.lens = cleanText(text("Exif.Photo.LensModel"));
  if (out.lens.empty()) {
    auto pos = Exiv2::lensName(exif);
    if (pos != exif.end()) {
      std::string printed = cleanText(pos->print(&exif));
      // A maker's lens number that exiv2 cannot name is no name.
      if (!printed.empty() && printed.find_first_not_of("0123456789() ") != std::string::npos &&
          printed.find("Unknown") == std::string::npos)
        out.lens = printed;
    }
  }
  if (auto pos = Exiv2::exposureTime(exif); pos != exif.end()) out.exposure = exposureText(*pos);
  double value;
  if (auto pos = exif.findKey(ExifKey("Exif.Photo.FNumber"));
      pos != exif.end() && rationalOf(*pos, value))
    out.aperture = "f/" + number(value, 1);
  if (auto pos = Exiv2::isoSpeed(exif); pos != exif.end()) {
    long iso = pos->toLong(0);
    if (iso > 0) out.iso = "ISO " + std::to_string(iso);
  }
  if (auto pos = exif.findKey(ExifKey("Exif.Photo.FocalLength"));
      pos != exif.end() && rationalOf(*pos, value))
    out.focalLength = number(value, 1) + " mm";
}

// exiv2 on the bytes: false when it cannot make out the file (not a format it reads, or
// damaged); `exif` says whether EXIF was found.
bool readWithExiv2(const std::vector<unsigned char>& data, PhotoFacts& out, bool& exif) {
  exif = false;
  try {
    auto image = Exiv2::ImageFactory::open(data.data(), static_cast<long>(data.size()));
    if (image.get() == nullptr) return false;
    image->readMetadata();
    const Exiv2::ExifData& ed = image->exifData();
    exif = !ed.empty();
    PhotoFacts facts;
    facts.width = image->pixelWidth();
    facts.height = image->pixelHeight();
    if (exif) {
      readExif(ed, facts);
      if (facts.width <= 0 || facts.height <= 0) {
        auto w = ed.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension"));
        auto h = ed.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension"));
        if (w != ed.end() && h != ed.end()) {
          facts.width = static_cast<int>(w->toLong(0));
          facts.height = static_cast<int>(h->toLong(0));
        }
      }
      auto o = Exiv2::orientation(ed);
      long turn = o != ed.end() ? o->toLong(0) : 1;
      if (turn >= 5 && turn <= 8) std::swap(facts.width, facts.height);
    }
    if (facts.width <= 0 || facts.height <= 0) facts.width = facts.height = 0;
    out.taken = facts.taken;
    out.camera = facts.camera;
    out.lens = facts.lens;
    out.exposure = facts.exposure;
    out.aperture = facts.aperture;
    out.iso = facts.iso;
    out.focalLength = facts.focalLength;
    out.width = facts.width;
    out.height = facts.height;
    return true;
  } catch (const std::bad_alloc&) {
    throw;  // no memory is no verdict on the file
  } catch (...) {  // exiv2's errors: a file it cannot make out
    return false;
  }
}

}  // namespace

bool readPhotoFacts(const char* ansiPath, PhotoFacts& out, std::string& why) {
  out = PhotoFacts();
  why.clear();
  try {
    if (ansiPath == nullptr || ansiPath[0] == '\0') {
      why = "the picture has no path";
      return false;
    }
    startExiv2();
    std::vector<unsigned char> data;
    long size = 0;
    bool whole = false;
    if (!readFile(ansiPath, HEAD_BYTES, data, size, whole, why)) {
      int error = platform::lastFileError();
      out.missing = error == ENOENT || error == ENOTDIR;
      return false;
    }
    out.fileSize = size;
    out.hostPath = platform::hostPath(ansiPath);
    platform::HostFileInfo info;
    if (out.hostPath.empty() || !platform::hostFileInfo(out.hostPath, info)) {
      why = fileWhy("looked at");
      out = PhotoFacts();
      return false;
    }
    out.modified = platform::localTimeText(info.modified);
    ImageFormat format = sniffImageFormat(data.data(), data.size());
    if (format != ImageFormat::Unknown) out.format = imageFormatName(format);
    bool exif = false;
    bool made = readWithExiv2(data, out, exif);
    if ((!made || !exif) && !whole) {
      if (!readFile(ansiPath, static_cast<std::size_t>(MAX_FILE_BYTES), data, size, whole, why))
        return false;
      PhotoFacts again;
      if (readWithExiv2(data, again, exif) && (exif || !made)) {
        again.format = out.format;
        again.fileSize = out.fileSize;
        again.modified = out.modified;
        again.hostPath = out.hostPath;
        out = again;
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    out = PhotoFacts();
    why = OUT_OF_MEMORY;
    return false;
  }
}

std::string takenOrModified(const PhotoFacts& facts) {
  return facts.taken.empty() ? facts.modified : facts.taken;
}

}  // namespace metadata
