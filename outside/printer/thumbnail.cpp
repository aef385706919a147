// The thumbnail service: the freedesktop cache first, else a scaled decode of the picture file,
// the last step with cairo's filter, and the new thumbnail written to the cache.

#include "vellumoire/printer/thumbnail.h"

#include <md5.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "vellumoire/platform/files.h"
#include "outside/platform/user_files.h"
#include "outside/printer/image_decoders.h"
#include "outside/printer/thumbnail_png.h"

using vellumoire::Image;
using vellumoire::ImageFormat;
using vellumoire::readPictureFile;

namespace thumbnails {

namespace {

struct CacheSize {
  int side;
  const char* folder;
};
constexpr CacheSize CACHE_SIZES[] = {{128, "normal"}, {256, "large"}, {512, "x-large"}, {1024, "xx-large"}};
constexpr std::size_t MAX_CACHE_FILE_BYTES = 16u << 20;
constexpr std::size_t MAX_PICTURE_FILE_BYTES = 256u << 20;  // as the library path's read
constexpr unsigned CACHE_FOLDER_MODE = 0700;  // thumbnails show what the pictures show
constexpr unsigned CACHE_FILE_MODE = 0600;

const CacheSize* cacheSizeFor(int box, bool nearest) {
  const CacheSize* below = nullptr;
  for (const CacheSize& size : CACHE_SIZES) {
    if (box <= size.side) {
      // The one below when it is nearer (a tie takes the larger).
      if (nearest && below != nullptr && box - below->side < size.side - box) return below;
      return &size;
    }
    below = &size;
  }
  return nullptr;
}

// Exact sides only: 256 is found, 200 gives null and cacheFileFor then returns an empty name.
const CacheSize* cacheSizeOf(int side) {
  for (const CacheSize& size : CACHE_SIZES)
    if (side == size.side) return &size;
  return nullptr;
}

std::string cacheFolder() {
  std::string base = platform::userCacheFolder();
  // An empty base has to stay empty, or the result would be "/thumbnails" at the root of the file
  // system.
  if (base.empty()) return "";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/thumbnails";
}

// Where a picture's thumbnail is kept, and what its entry must say to be current.
struct Entry {
  std::string file;  // empty: the picture is not cached
  std::string uri;
  platform::HostFileInfo picture;
  // Points into CACHE_SIZES, so there is nothing to free; null when the box is larger than the
  // largest side.
  const CacheSize* size = nullptr;
};

// A picture as the caller names it: by its library path (resolved here, through the
// platform's name lookup) or by the host path that lookup gave.
struct Named {
  const char* path = nullptr;        // the library path, or NULL
  const std::string* host = nullptr; // or the host path
  bool empty() const { return host != nullptr ? host->empty() : path == nullptr || path[0] == '\0'; }
  std::string hostPath() const { return host != nullptr ? *host : platform::hostPath(path); }
};

Entry entryFor(const Named& picture, int box, bool nearest) {
  Entry e;
  e.size = cacheSizeFor(box, nearest);
  if (e.size == nullptr || picture.empty()) return e;
  std::string host = picture.hostPath();
  if (host.empty() || host[0] != '/' || !platform::hostFileInfo(host, e.picture) || !e.picture.regular) return e;
  std::string folder = cacheFolder();
  // The cache's own files are not thumbnailed into it.
  if (folder.empty() || host.compare(0, folder.size() + 1, folder + "/") == 0) return e;
  e.uri = fileUri(host);
  e.file = cacheFileFor(host, e.size->side);
  return e;
}

// The text of a cache entry that keeps what the decoder found wrong in its picture (an
// application's own key, beside the standard's Thumb:: keys, which other programs ignore).
constexpr const char* DAMAGE_TEXT = "X-Vellumoire::Damage";

bool readCached(const Entry& e, Image& out) {
  std::string png;
  std::map<std::string, std::string> texts;
  if (!platform::readHostFile(e.file, png, MAX_CACHE_FILE_BYTES) || !pngTexts(png, texts)) return false;
  auto uri = texts.find("Thumb::URI");
  auto modified = texts.find("Thumb::MTime");
  if (uri == texts.end() || uri->second != e.uri || modified == texts.end() ||
      modified->second != std::to_string(e.picture.modified))
    return false;  // another picture's, or a stale one
  auto size = texts.find("Thumb::Size");
  if (size != texts.end() && size->second != std::to_string(e.picture.size)) return false;
  std::string why;
  imaging::DecodeRequest request;
  request.data = reinterpret_cast<const unsigned char*>(png.data());
  request.length = png.size();
  request.maxWidth = request.maxHeight = request.previewWidth = request.previewHeight = e.size->side;
  request.format = ImageFormat::Png;
  if (!imaging::decodePng(request, out, why)) return false;
  auto damage = texts.find(DAMAGE_TEXT);
  if (damage != texts.end()) out.damage = damage->second;
  return true;
}

// The new files a killed writer left in a cache folder are removed before this process first
// writes there (once each folder: a folder of thousands is not listed for every thumbnail).
void sweepOnce(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    std::lock_guard<std::mutex> hold(mutex);
    if (!swept.insert(folder).second) return;
  }
  platform::removeStaleTemporaries(folder);
}

bool writeCached(const Entry& e, const Image& image) {
  std::map<std::string, std::string> texts = {
      {"Thumb::URI", e.uri},
      {"Thumb::MTime", std::to_string(e.picture.modified)},
      {"Thumb::Size", std::to_string(e.picture.size)},
      {"Software", "Vellumoire album"},
  };
  if (!image.damage.empty()) texts[DAMAGE_TEXT] = image.damage;
  std::string png;
  const std::string folder = e.file.substr(0, e.file.find_last_of('/'));
  if (!encodePng(image, texts, true, png) || !platform::makeHostFolders(folder, CACHE_FOLDER_MODE)) return false;
  sweepOnce(folder);
  return platform::replaceHostFile(e.file, png.data(), png.size(), CACHE_FILE_MODE);
}

// A picture file named by its host path, read whole (three system calls and the reads).
bool readHostPicture(const std::string& host, std::string& data, std::string& why) {
  if (host.empty()) {
    why = "the picture has no path";
    return false;
  }
  if (platform::readHostFile(host, data, MAX_PICTURE_FILE_BYTES)) return true;
  int error = platform::lastFileError();
  if (error == ENOENT || error == ENOTDIR) why = "the picture file is missing";
  else if (error == EFBIG) why = "the picture file is too large (over 256 MB)";
  else if (error == ENOMEM) why = "out of memory";
  else why = std::string("the picture file cannot be read: ") + std::strerror(error != 0 ? error : EIO);
  return false;
}

// The picture file decoded and scaled to fit maxWidth x maxHeight.
bool makeFresh(const Named& picture, int maxWidth, int maxHeight, Image& out, std::string& why) {
  std::vector<unsigned char> file;
  std::string hostFile;
  const unsigned char* data = nullptr;
  std::size_t length = 0;
  if (picture.host != nullptr) {
    if (!readHostPicture(*picture.host, hostFile, why)) return false;
    data = reinterpret_cast<const unsigned char*>(hostFile.data());
    length = hostFile.size();
  } else {
    if (!readPictureFile(picture.path, file, why)) return false;
    data = file.data();
    length = file.size();
  }
  if (!imaging::decodeForScaling(data, length, maxWidth, maxHeight, out, why)) return false;
  if (!imaging::resizeToFit(out, maxWidth, maxHeight)) {
    out = Image();
    why = "out of memory";
    return false;
  }
  return true;
}

}  // namespace

std::string fileUri(const std::string& hostPath) {
  static const char kKept[] = "!$&'()*+,-./:=@_~";
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : hostPath) {
    // The 0x80 test keeps out bytes that some locales count as letters, so UTF-8 is escaped byte
    // by byte. Zero is excluded in the next test because strchr would match the terminator of
    // kKept.
    if (std::isalnum(c) != 0 && c < 0x80) uri += static_cast<char>(c);
    else if (c != '\0' && std::strchr(kKept, c) != nullptr) uri += static_cast<char>(c);
    else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

std::string cacheFileFor(const std::string& hostPath, int side) {
  const CacheSize* size = cacheSizeOf(side);
  std::string folder = cacheFolder();
  if (size == nullptr || folder.empty()) return "";
  std::string uri = fileUri(hostPath);
  char digest[MD5_DIGEST_STRING_LENGTH];
  // Writes the hash as hex digits with a closing zero, which lets it be appended below as a C
  // string.
  MD5Data(reinterpret_cast<const std::uint8_t*>(uri.data()), uri.size(), digest);
  return folder + "/" + size->folder + "/" + digest + ".png";
}

namespace {

bool thumbnailOfNamed(const Named& path, int maxWidth, int maxHeight, Image& out, std::string& why,
                      Options* options) {
  Options local;
  Options& o = options != nullptr ? *options : local;
  o.fromCache = o.cacheWritten = false;
  o.damage.clear();
  try {
    out = Image();
    if (maxWidth <= 0 || maxHeight <= 0) {
      why = "no room to draw the picture";
      return false;
    }
    Entry entry;
    if (o.useCache) entry = entryFor(path, std::max(maxWidth, maxHeight), o.nearestCacheSize);
    if (entry.file.empty()) {
      if (!makeFresh(path, maxWidth, maxHeight, out, why)) return false;
      o.damage = out.damage;
      return true;
    }
    if (readCached(entry, out)) {
      o.fromCache = true;
    } else {
      if (!makeFresh(path, entry.size->side, entry.size->side, out, why)) return false;
      o.cacheWritten = writeCached(entry, out);  // a cache that cannot be written is left alone
    }
    if (!imaging::resizeToFit(out, maxWidth, maxHeight)) {
      out = Image();
      why = "out of memory";
      return false;
    }
    o.damage = out.damage;
    return true;
  } catch (const std::bad_alloc&) {
    out = Image();
    why = "out of memory";
    return false;
  }
}

bool thumbnailPngOfNamed(const Named& path, int box, std::string& png, std::string& why,
                         Options* options) {
  png.clear();
  Image image;
  if (!thumbnailOfNamed(path, box, box, image, why, options)) return false;
  if (!encodePng(image, {}, true, png)) {
    why = "out of memory";
    return false;
  }
  return true;
}

}  // namespace

bool thumbnailOf(const char* path, int maxWidth, int maxHeight, Image& out, std::string& why,
                 Options* options) {
  Named named;
  named.path = path;
  return thumbnailOfNamed(named, maxWidth, maxHeight, out, why, options);
}

bool thumbnailPng(const char* path, int box, std::string& png, std::string& why, Options* options) {
  Named named;
  named.path = path;
  return thumbnailPngOfNamed(named, box, png, why, options);
}

bool hostThumbnailOf(const std::string& hostPath, int maxWidth, int maxHeight, Image& out,
                     std::string& why, Options* options) {
  Named named;
  named.host = &hostPath;
  return thumbnailOfNamed(named, maxWidth, maxHeight, out, why, options);
}

bool hostThumbnailPng(const std::string& hostPath, int box, std::string& png, std::string& why,
                      Options* options) {
  Named named;
  named.host = &hostPath;
  return thumbnailPngOfNamed(named, box, png, why, options);
}

}  // namespace thumbnails
