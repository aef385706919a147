#pragma once
// TStrDict: the string dictionary that holds the pictures' texts (file names and captions).
// Texts are interned: an equal text gets the same index. The storage lives in a global block
// whose handle the dictionary can give away (handle / setHandle).

#include <cstddef>
#include <cstdint>

#include "vellumoire/platform/export.h"

class IStream;

constexpr std::uint32_t NO_TEXT = 0xFFFFFFFFu;  // the index of no text: reads as ""

class OUTSIDE_API TStrDict {
 public:
  // A new dictionary: mode 0 normal, non-zero merge mode. *ok is 0 when the dictionary
  // could not set up its storage. NULL when the object cannot be made.
  static TStrDict* create(int* ok, int mode);
  ~TStrDict();  // releases the storage while it is attached
  TStrDict(const TStrDict&) = delete;
  TStrDict& operator=(const TStrDict&) = delete;

  bool read(IStream& stream);                 // reads the dictionary section; false = failed stream
  bool write(IStream& stream, long* position);  // true on success; *position = section start
  void rebind(IStream& stream, long position);  // binds to the reopened saved file
  int failed() const;                         // non-zero once the dictionary has failed
  void relaxResources();
  void freeResources();
  std::uint32_t handle() const;     // the storage's global handle, 0 when detached
  void setHandle(std::uint32_t h);  // 0 detaches the storage (it is no longer released here)
  int mode() const;

  // add: the index of text (interned); NO_TEXT and the failure state when memory ran
  // out. text: the text at index, "" for NO_TEXT or an index out of range.
  std::uint32_t add(const char* text, std::size_t length);
  std::uint32_t add(const char* text);
  const char* text(std::uint32_t index) const;
  std::size_t textLength(std::uint32_t index) const;
  std::uint32_t size() const;  // number of texts
  void markFailed();
  // A picture read from a file refers to text `index`: the dictionary read afterwards must
  // hold it, else that read fails the stream (the file is damaged).
  void expectIndex(std::uint32_t index);

  // The texts folded to upper case for the pictures' match test: one block at the offsets of
  // the texts, each followed by its terminator. Each text is folded once, the first time it is
  // asked for after it was added or read. False when memory ran out.
  struct Folded {
    const char* bytes = nullptr;
    std::size_t size = 0;                  // bytes of the block, terminators included
    const std::uint32_t* offsets = nullptr;  // where each text begins
    std::uint32_t count = 0;               // number of texts
    std::size_t longest = 0;               // the length of the longest text
  };
  bool folded(Folded& out);

 private:
  TStrDict() = default;
  struct Storage;
  Storage* storage_ = nullptr;
  std::uint32_t handle_ = 0;
  int mode_ = 0;
  int failed_ = 0;
};
