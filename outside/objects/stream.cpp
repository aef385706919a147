// The buffered file stream. One buffer serves both directions: it holds either bytes read
// ahead from the file or bytes written and not yet passed to the file, never both.
//
// The buffer fits the file: a stream starts on a small buffer of its own (no allocation), a
// file larger than that gets a block of its size (at most BLOCK) at open, and a stream that
// writes past a full buffer gets a larger one, up to BLOCK. A larger block that cannot be had
// is no failure: the stream goes on with the buffer it has, in more file calls.

#include "vellumoire/objects/stream.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t BLOCK = 64 * 1024;
constexpr std::size_t SMALL = 512;  // the buffer inside the stream
constexpr std::size_t GROWTH = 4;   // a full buffer written on is replaced by one 4 times larger

enum class Buffered { Nothing, ReadAhead, Unwritten };

}  // namespace

struct IStream::State {
  platform::FileHandle file = platform::NO_FILE;
  unsigned char* buffer = nullptr;  // small, or a block of capacity bytes
  std::size_t capacity = 0;
  unsigned char small[SMALL];
  Buffered holds = Buffered::Nothing;
  long bufferStart = 0;     // file offset of buffer[0]
  std::size_t bufferLength = 0;
  long position = 0;        // logical position: the next byte read or written
  long fileOffset = 0;      // where the platform's file position stands
  long size = 0;            // the file's size as this stream knows it
  int failedOpen = 0;
  int failedTransfer = 0;
  int firstError = 0;

  // The failure state: openFailed() and bad() both report it until clear().
  void fail(int error) {
    if (firstError == 0) firstError = error != 0 ? error : EIO;
    failedOpen = 1;
    failedTransfer = 1;
  }

  // Passes the unwritten bytes of the buffer to the file. False (and failed) on error.
  bool writeOut() {
    if (holds != Buffered::Unwritten) return true;
    holds = Buffered::Nothing;
    std::size_t length = bufferLength;
    bufferLength = 0;
    if (length == 0) return true;
    if (fileOffset != bufferStart) {
      if (platform::fileSeek(file, bufferStart) != bufferStart) {
        fail(platform::lastFileError());
        return false;
      }
      fileOffset = bufferStart;
    }
    long written = platform::fileWrite(file, buffer, length);
    if (written < 0 || static_cast<std::size_t>(written) != length) {
      fail(written < 0 ? platform::lastFileError() : EIO);
      return false;
    }
    fileOffset += written;
    return true;
  }

  // Puts a block of wanted bytes in place of the buffer, keeping what it holds. False (and
  // nothing changed) when the block cannot be had or would be no larger.
  bool resize(std::size_t wanted) {
    if (wanted <= capacity) return false;
    auto* block = new (std::nothrow) unsigned char[wanted];
    if (block == nullptr) return false;
    if (bufferLength != 0) std::memcpy(block, buffer, bufferLength);
    releaseBuffer();
    buffer = block;
    capacity = wanted;
    return true;
  }

  void releaseBuffer() {
    if (buffer != small) delete[] buffer;
    buffer = nullptr;
    capacity = 0;
  }
};

IStream::IStream() : s_(new (std::nothrow) State) {}

IStream::~IStream() {
  close();
  delete s_;
}


void IStream::open(const char* name, unsigned mode) {
  if (s_ == nullptr) return;
  close();
  if (name == nullptr) {
    s_->fail(ENOENT);
    return;
  }
  platform::FileHandle f = platform::fileOpen(name, mode);
  if (f == platform::NO_FILE) {
    s_->fail(platform::lastFileError());
    return;
  }
  long size = platform::fileSize(f);
  if (size < 0) {
    s_->fail(platform::lastFileError());
    platform::fileClose(f);
    return;
  }
  s_->buffer = s_->small;
  s_->capacity = SMALL;
  if (static_cast<unsigned long>(size) > SMALL)
    s_->resize(static_cast<unsigned long>(size) < BLOCK ? static_cast<std::size_t>(size) : BLOCK);
  s_->file = f;
  s_->holds = Buffered::Nothing;
  s_->bufferStart = 0;
  s_->bufferLength = 0;
  s_->position = 0;
  s_->fileOffset = 0;
  s_->size = size;
}

int IStream::openFailed() const { return s_ == nullptr ? 1 : s_->failedOpen; }

int IStream::bad() const { return s_ == nullptr ? 1 : s_->failedTransfer; }

void IStream::clear() {
  if (s_ == nullptr) return;
  s_->failedOpen = 0;
  s_->failedTransfer = 0;
  s_->firstError = 0;
}

void IStream::close() {
  if (s_ == nullptr || s_->file == platform::NO_FILE) return;
  s_->writeOut();
  if (platform::fileClose(s_->file) != 0) s_->fail(platform::lastFileError());
  s_->file = platform::NO_FILE;
  s_->releaseBuffer();
  s_->holds = Buffered::Nothing;
  s_->bufferLength = 0;
  s_->position = 0;
  s_->size = 0;
}

void IStream::read(void* buf, std::size_t n) {
  unsigned char* out = static_cast<unsigned char*>(buf);
  if (n == 0) return;
  if (s_ == nullptr || s_->failedTransfer || s_->file == platform::NO_FILE) {
    if (s_ != nullptr && !s_->failedTransfer) s_->fail(EBADF);
    std::memset(out, 0, n);
    return;
  }
  State* s = s_;
  if (s->holds == Buffered::Unwritten && !s->writeOut()) {
    std::memset(out, 0, n);
    return;
  }
  std::size_t done = 0;
  while (done < n) {
    if (s->holds == Buffered::ReadAhead && s->position >= s->bufferStart &&
        s->position < s->bufferStart + static_cast<long>(s->bufferLength)) {
      std::size_t at = static_cast<std::size_t>(s->position - s->bufferStart);
      std::size_t take = s->bufferLength - at;
      if (take > n - done) take = n - done;
      std::memcpy(out + done, s->buffer + at, take);
      done += take;
      s->position += static_cast<long>(take);
      continue;
    }
    // Refill the buffer from the logical position.
    if (s->fileOffset != s->position) {
      if (platform::fileSeek(s->file, s->position) != s->position) {
        s->fail(platform::lastFileError());
        break;
      }
      s->fileOffset = s->position;
    }
    long got = platform::fileRead(s->file, s->buffer, s->capacity);
    if (got < 0) {
      s->fail(platform::lastFileError());
      break;
    }
    if (got == 0) {  // the file ends before the bytes asked for
      s->fail(EIO);
      break;
    }
    s->holds = Buffered::ReadAhead;
    s->bufferStart = s->position;
    s->bufferLength = static_cast<std::size_t>(got);
    s->fileOffset += got;
    if (s->fileOffset > s->size) s->size = s->fileOffset;
  }
  if (done < n) std::memset(out + done, 0, n - done);
}

void IStream::write(const void* buf, std::size_t n) {
  if (n == 0) return;
  if (s_ == nullptr || s_->failedTransfer) return;
  State* s = s_;
  if (s->file == platform::NO_FILE) {
    s->fail(EBADF);
    return;
  }
  if (s->holds == Buffered::ReadAhead) {
    s->holds = Buffered::Nothing;
    s->bufferLength = 0;
  }
  const unsigned char* in = static_cast<const unsigned char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    if (s->holds == Buffered::Unwritten) {
      if (s->bufferStart + static_cast<long>(s->bufferLength) != s->position) {
        if (!s->writeOut()) return;
      } else if (s->bufferLength == s->capacity) {
        std::size_t larger = s->capacity * GROWTH < BLOCK ? s->capacity * GROWTH : BLOCK;
        if (!s->resize(larger) && !s->writeOut()) return;
      }
    }
    if (s->holds != Buffered::Unwritten) {
      s->holds = Buffered::Unwritten;
      s->bufferStart = s->position;
      s->bufferLength = 0;
    }
    std::size_t room = s->capacity - s->bufferLength;
    std::size_t take = n - done < room ? n - done : room;
    std::memcpy(s->buffer + s->bufferLength, in + done, take);
    s->bufferLength += take;
    done += take;
    s->position += static_cast<long>(take);
    if (s->position > s->size) s->size = s->position;
  }
}

int IStream::remove(const char* name) {
  if (name == nullptr) return -1;
  return platform::fileRemove(name);
}

int IStream::sync() {
  if (s_ == nullptr) return -1;
  if (s_->failedTransfer) return -1;
  if (s_->file == platform::NO_FILE) {
    s_->fail(EBADF);
    return -1;
  }
  if (!s_->writeOut()) return -1;
  if (platform::fileSync(s_->file) != 0) {
    s_->fail(platform::lastFileError());
    return -1;
  }
  return 0;
}

bool IStream::isOpen() const { return s_ != nullptr && s_->file != platform::NO_FILE; }

long IStream::tell() const { return s_ == nullptr ? 0 : s_->position; }

bool IStream::seek(long position) {
  if (s_ == nullptr || s_->failedTransfer) return false;
  if (s_->file == platform::NO_FILE || position < 0 || position > s_->size) {
    s_->fail(EINVAL);
    return false;
  }
  if (!s_->writeOut()) return false;
  s_->position = position;
  return true;
}

long IStream::remaining() const {
  if (s_ == nullptr || s_->file == platform::NO_FILE) return 0;
  long left = s_->size - s_->position;
  return left > 0 ? left : 0;
}

void IStream::fail() {
  if (s_ != nullptr) s_->fail(EINVAL);
}

int IStream::error() const { return s_ == nullptr ? ENOMEM : s_->firstError; }

void IStream::putU8(std::uint8_t v) { write(&v, 1); }

void IStream::putU16(std::uint16_t v) {
  unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF),
                        static_cast<unsigned char>(v >> 8)};
  write(b, 2);
}

void IStream::putU32(std::uint32_t v) {
  unsigned char b[4] = {static_cast<unsigned char>(v & 0xFF),
                        static_cast<unsigned char>((v >> 8) & 0xFF),
                        static_cast<unsigned char>((v >> 16) & 0xFF),
                        static_cast<unsigned char>(v >> 24)};
  write(b, 4);
}

std::uint8_t IStream::getU8() {
  unsigned char b = 0;
  read(&b, 1);
  return bad() ? 0 : b;
}

std::uint16_t IStream::getU16() {
  unsigned char b[2] = {0, 0};
  read(b, 2);
  if (bad()) return 0;
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t IStream::getU32() {
  unsigned char b[4] = {0, 0, 0, 0};
  read(b, 4);
  if (bad()) return 0;
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
