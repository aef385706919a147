// Two picture files compared byte for byte (see picture_content.h).

#include "outside/objects/picture_content.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"

using platform::MODE_PICTURE_READ;

namespace {

constexpr std::size_t BLOCK = 64 * 1024;

// A file of the door, closed however the comparison ends.
class OpenFile {
 public:
  explicit OpenFile(const char* path) : f_(platform::fileOpen(path, MODE_PICTURE_READ)) {}
  ~OpenFile() {
    if (f_ != platform::NO_FILE) platform::fileClose(f_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  platform::FileHandle handle() const { return f_; }
  bool isOpen() const { return f_ != platform::NO_FILE; }

 private:
  platform::FileHandle f_;
};

// What a failed call of the door says: memory that ran out says nothing about the file.
SameContent failure() {
  return platform::lastFileError() == ENOMEM ? SameContent::NoMemory : SameContent::Unreadable;
}

// Reads up to n bytes, as many as the file still has; -1 on an error.
long readFull(platform::FileHandle f, unsigned char* into, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    long r = platform::fileRead(f, into + got, n - got);
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<long>(got);
}

}  // namespace

SameContent compareFileContents(const char* pathA, const char* pathB) {
  if (pathA == nullptr || pathB == nullptr) return SameContent::Unreadable;
  OpenFile a(pathA);
  if (!a.isOpen()) return failure();
  OpenFile b(pathB);
  if (!b.isOpen()) return failure();
  long sizeA = platform::fileSize(a.handle());
  if (sizeA < 0) return failure();
  long sizeB = platform::fileSize(b.handle());
  if (sizeB < 0) return failure();
  if (sizeA != sizeB) return SameContent::Different;

  std::unique_ptr<unsigned char[]> blockA(new (std::nothrow) unsigned char[BLOCK]);
  std::unique_ptr<unsigned char[]> blockB(new (std::nothrow) unsigned char[BLOCK]);
  if (blockA == nullptr || blockB == nullptr) return SameContent::NoMemory;
  for (;;) {
    long gotA = readFull(a.handle(), blockA.get(), BLOCK);
    if (gotA < 0) return failure();
    long gotB = readFull(b.handle(), blockB.get(), BLOCK);
    if (gotB < 0) return failure();
    // A file that changed size while it was read differs from the other.
    if (gotA != gotB) return SameContent::Different;
    if (gotA == 0) return SameContent::Same;
    if (std::memcmp(blockA.get(), blockB.get(), static_cast<std::size_t>(gotA)) != 0)
      return SameContent::Different;
  }
}
