// The thumbnail service: the freedesktop cache first, else a scaled decode of the picture file,
// the last step with cairo's filter, and the new thumbnail written to the cache.

#include "vellumoire/printer/thumbnail.h"

#include <md5.h>

#include <cctype>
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

namespace thumbnails {

namespace {

struct CacheSize {
  int side;
  const char* folder;
};
constexpr CacheSize CACHE_SIZES[] = {{128, "normal"}, {256, "large"}, {512, "x-large"}, {1024, "xx-large"}};
constexpr std::size_t MAX_CACHE_FILE_BYTES = 16u << 20;
constexpr unsigned CACHE_FOLDER_MODE = 0700;  // thumbnails show what the pictures show
constexpr unsigned CACHE_FILE_MODE = 0600;

const CacheSize* cacheSizeFor(int box) {
  for (const CacheSize& size : CACHE_SIZES)
    if (box <= size.side) return &size;
  return nullptr;
}

const CacheSize* cacheSizeOf(int side) {
  for (const CacheSize& size : CACHE_SIZES)
    if (side == size.side) return &size;
  return nullptr;
}

std::string cacheFolder() {
  std::string base = platform::userCacheFolder();
  if (base.empty()) return "";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/thumbnails";
}

// Where a picture's thumbnail is kept, and what its entry must say to be current.
struct Entry {
  std::string file;  // empty: the picture is not cached
  std::string uri;
  platform::HostFileInfo picture;
  const CacheSize* size = nullptr;
};

Entry entryFor(const char* path, int box) {
  Entry e;
  e.size = cacheSizeFor(box);
  if (e.size == nullptr || path == nullptr || path[0] == '\0') return e;
  std::string host = platform::hostPath(path);
  if (host.empty() || host[0] != '/' || !platform::hostFileInfo(host, e.picture) || !e.picture.regular) return e;
  std::string folder = cacheFolder();
  // The cache's own files are not thumbnailed into it.
  if (folder.empty() || host.compare(0, folder.size() + 1, folder + "/") == 0) return e;
  e.uri = fileUri(host);
  e.file = cacheFileFor(host, e.size->side);
  return e;
}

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
  return imaging::decodePng(request, out, why);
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
  std::string png;
  const std::string folder = e.file.substr(0, e.file.find_last_of('/'));
  if (!encodePng(image, texts, true, png) || !platform::makeHostFolders(folder, CACHE_FOLDER_MODE)) return false;
  sweepOnce(folder);
  return platform::replaceHostFile(e.file, png.data(), png.size(), CACHE_FILE_MODE);
}

// The picture file decoded and scaled to fit maxWidth x maxHeight.
bool makeFresh(const char* path, int maxWidth, int maxHeight, Image& out, std::string& why) {
  std::vector<unsigned char> data;
  if (!readPictureFile(path, data, why)) return false;
  if (!imaging::decodeForScaling(data.data(), data.size(), maxWidth, maxHeight, out, why)) return false;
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
  MD5Data(reinterpret_cast<const std::uint8_t*>(uri.data()), uri.size(), digest);
  return folder + "/" + size->folder + "/" + digest + ".png";
}

bool thumbnailOf(const char* path, int maxWidth, int maxHeight, Image& out, std::string& why,
                 Options* options) {
  Options local;
  Options& o = options != nullptr ? *options : local;
  o.fromCache = o.cacheWritten = false;
  try {
    out = Image();
    if (maxWidth <= 0 || maxHeight <= 0) {
      why = "no room to draw the picture";
      return false;
    }
    Entry entry;
    if (o.useCache) entry = entryFor(path, std::max(maxWidth, maxHeight));
    if (entry.file.empty()) return makeFresh(path, maxWidth, maxHeight, out, why);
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
    return true;
  } catch (const std::bad_alloc&) {
    out = Image();
    why = "out of memory";
    return false;
  }
}

bool thumbnailPng(const char* path, int box, std::string& png, std::string& why, Options* options) {
  png.clear();
  Image image;
  if (!thumbnailOf(path, box, box, image, why, options)) return false;
  if (!encodePng(image, {}, true, png)) {
    why = "out of memory";
    return false;
  }
  return true;
}

}  // namespace thumbnails
