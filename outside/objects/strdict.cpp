// TStrDict: every text in one growing block of characters, each followed by its terminator, an
// offset per text, and an open-addressing hash index for interning. A std::bad_alloc from the
// block or the index never leaves the dictionary: it becomes the failure state.

#include "outside/objects/strdict.h"

#include <cstring>
#include <new>
#include <vector>

#include "outside/objects/folding.h"
#include "outside/objects/path_epoch.h"
#include "outside/objects/records.h"
#include "vellumoire/objects/stream.h"
#include "outside/platform/memory.h"

using platform::GlobalFree;
using platform::HGLOBAL;

struct TStrDict::Storage {
  std::vector<char> block;              // the texts, each with its terminator
  std::vector<std::uint32_t> offsets;   // where each text begins in block
  std::vector<std::uint32_t> slots;     // hash index: text indexes, NO_TEXT = empty slot
  long boundPosition = -1;              // where the section lies in the album file
  std::uint32_t highestExpected = NO_TEXT;  // the highest index a picture read refers to
  std::vector<char> folded;             // the texts folded, a prefix of block's texts
  std::uint32_t foldedCount = 0;        // how many texts `folded` holds
  std::size_t longest = 0;              // the longest of them

  static std::uint32_t hash(const char* text, std::size_t length) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < length; ++i) {
      h ^= static_cast<unsigned char>(text[i]);
      h *= 16777619u;
    }
    return h;
  }

  std::size_t length(std::uint32_t index) const {
    std::size_t end = index + 1 < offsets.size() ? offsets[index + 1] : block.size();
    return end - offsets[index] - 1;
  }

  // The slot that holds text, or the empty slot where it belongs.
  std::size_t find(const char* text, std::size_t len) const {
    std::size_t mask = slots.size() - 1;
    std::size_t at = hash(text, len) & mask;
    while (slots[at] != NO_TEXT) {
      std::uint32_t index = slots[at];
      if (length(index) == len && std::memcmp(&block[offsets[index]], text, len) == 0) break;
      at = (at + 1) & mask;
    }
    return at;
  }

  // Keeps the index at most half full. Throws std::bad_alloc.
  void growIndex() {
    if (!slots.empty() && (offsets.size() + 1) * 2 <= slots.size()) return;
    reindex();
  }

  // Appends a text without interning it. Throws std::bad_alloc, leaving the texts as they were.
  std::uint32_t append(const char* text, std::size_t len) {
    std::uint32_t index = static_cast<std::uint32_t>(offsets.size());
    std::size_t before = block.size();
    offsets.push_back(static_cast<std::uint32_t>(before));
    try {
      block.insert(block.end(), text, text + len);
      block.push_back('\0');
    } catch (const std::bad_alloc&) {
      offsets.pop_back();
      block.resize(before);
      throw;
    }
    return index;
  }

  // Rebuilds the hash index for all texts. Throws std::bad_alloc.
  void reindex() {
    std::size_t size = 64;
    while (size < 2 * offsets.size() + 2) size *= 2;
    std::vector<std::uint32_t> fresh(size, NO_TEXT);
    slots.swap(fresh);
    for (std::uint32_t i = 0; i < offsets.size(); ++i) {
      std::size_t at = find(&block[offsets[i]], length(i));
      if (slots[at] == NO_TEXT) slots[at] = i;
    }
  }

  static void release(void* storage) { delete static_cast<Storage*>(storage); }
};

TStrDict* TStrDict::create(int* ok, int mode) {
  if (ok != nullptr) *ok = 0;
  TStrDict* dict = new (std::nothrow) TStrDict();
  if (dict == nullptr) return nullptr;
  dict->mode_ = mode;
  Storage* storage = new (std::nothrow) Storage();
  if (storage == nullptr) {
    dict->failed_ = 1;
    return dict;
  }
  HGLOBAL handle = platform::globalAdopt(storage, Storage::release);
  if (handle == 0) {
    delete storage;
    dict->failed_ = 1;
    return dict;
  }
  dict->storage_ = storage;
  dict->handle_ = handle;
  if (ok != nullptr) *ok = 1;
  return dict;
}

TStrDict::~TStrDict() {
  // Attached storage goes with the dictionary; detached storage belongs to whoever took the
  // handle (GlobalFree of it releases the storage).
  if (handle_ != 0) GlobalFree(handle_);
}

bool TStrDict::read(IStream& stream) {
  if (stream.bad()) return false;
  pathTextsChanged();  // the texts at the indexes pictures hold are replaced
  if (storage_ == nullptr) {
    stream.fail();
    return false;
  }
  std::uint32_t count = stream.getU32();
  std::uint32_t total = stream.getU32();
  if (stream.bad()) return false;
  long left = stream.remaining();
  // Every text takes its 2-byte length and its characters.
  long long needed = 2LL * count + total;
  if (count > records::COUNT_MAX || needed > left) {
    stream.fail();
    return false;
  }
  Storage* s = storage_;
  bool ok = true;
  try {
    s->block.clear();
    s->offsets.clear();
    s->slots.clear();
    s->folded.clear();
    s->foldedCount = 0;
    s->longest = 0;
    s->offsets.reserve(count);
    // The section comes in one transfer and is turned into the texts in place: each length
    // word becomes, after its text, that text's terminator.
    std::size_t raw = static_cast<std::size_t>(needed);
    s->block.resize(raw);
    if (raw > 0) stream.read(s->block.data(), raw);
    if (stream.bad()) ok = false;
    std::size_t in = 0, out = 0;
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; ok && i < count; ++i) {
      std::uint16_t length = static_cast<std::uint16_t>(
          static_cast<unsigned char>(s->block[in]) |
          (static_cast<unsigned char>(s->block[in + 1]) << 8));
      in += 2;
      if (sum + length > total ||
          std::memchr(&s->block[in], '\0', length) != nullptr) {
        ok = false;
        break;
      }
      std::memmove(&s->block[out], &s->block[in], length);
      s->offsets.push_back(static_cast<std::uint32_t>(out));
      out += length;
      s->block[out++] = '\0';
      in += length;
      sum += length;
    }
    s->block.resize(out);
    if (ok && sum != total) ok = false;
    // The hash index for interning is made by the first add, not here: an album that is only
    // read, shown or searched never needs it.
  } catch (const std::bad_alloc&) {
    failed_ = 1;
    ok = false;
  }
  // A picture read before the dictionary that refers to a text it does not hold: the file
  // is damaged.
  if (ok && s->highestExpected != NO_TEXT && s->highestExpected >= s->offsets.size()) ok = false;
  if (!ok) {
    stream.fail();
    return false;
  }
  return true;
}

bool TStrDict::write(IStream& stream, long* position) {
  if (position != nullptr) *position = stream.tell();
  if (stream.bad()) return false;
  std::uint32_t count = 0;
  std::uint64_t total = 0;
  if (storage_ != nullptr) {
    count = static_cast<std::uint32_t>(storage_->offsets.size());
    total = storage_->block.size() - count;  // without the terminators
  }
  if (total > 0xFFFFFFFFu) {
    stream.fail();
    return false;
  }
  stream.putU32(count);
  stream.putU32(static_cast<std::uint32_t>(total));
  // Texts are gathered into chunks, so that the stream sees a few large transfers.
  unsigned char chunk[16 * 1024];
  std::size_t used = 0;
  for (std::uint32_t i = 0; i < count && !stream.bad(); ++i) {
    std::size_t length = storage_->length(i);
    const char* text = &storage_->block[storage_->offsets[i]];
    if (used + 2 + length > sizeof chunk) {
      stream.write(chunk, used);
      used = 0;
    }
    if (2 + length > sizeof chunk) {
      stream.putU16(static_cast<std::uint16_t>(length));
      stream.write(text, length);
      continue;
    }
    chunk[used] = static_cast<unsigned char>(length & 0xFF);
    chunk[used + 1] = static_cast<unsigned char>(length >> 8);
    std::memcpy(chunk + used + 2, text, length);
    used += 2 + length;
  }
  if (used > 0) stream.write(chunk, used);
  return !stream.bad();
}

void TStrDict::rebind(IStream&, long position) {
  if (storage_ != nullptr) storage_->boundPosition = position;
}

int TStrDict::failed() const { return failed_; }

// The texts live in memory for the dictionary's whole life: there is nothing to give back.
void TStrDict::relaxResources() {}
void TStrDict::freeResources() {}

std::uint32_t TStrDict::handle() const { return handle_; }

void TStrDict::setHandle(std::uint32_t h) {
  if (h == 0) handle_ = 0;
}

int TStrDict::mode() const { return mode_; }

std::uint32_t TStrDict::add(const char* text, std::size_t length) {
  if (text == nullptr) text = "";
  const void* nul = std::memchr(text, '\0', length);
  if (nul != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
  if (length > records::TEXT_MAX) return NO_TEXT;
  if (storage_ == nullptr) {
    failed_ = 1;
    return NO_TEXT;
  }
  Storage* s = storage_;
  if (s->offsets.size() >= NO_TEXT - 1 || s->block.size() + length + 1 > 0xFFFFFFFFu) {
    failed_ = 1;
    return NO_TEXT;
  }
  try {
    s->growIndex();
    std::size_t at = s->find(text, length);
    if (s->slots[at] != NO_TEXT) return s->slots[at];
    std::uint32_t index = s->append(text, length);
    s->slots[at] = index;
    return index;
  } catch (const std::bad_alloc&) {
    failed_ = 1;
    return NO_TEXT;
  }
}

std::uint32_t TStrDict::add(const char* text) {
  return add(text, text == nullptr ? 0 : std::strlen(text));
}

const char* TStrDict::text(std::uint32_t index) const {
  if (storage_ == nullptr || index >= storage_->offsets.size()) return "";
  return &storage_->block[storage_->offsets[index]];
}

std::size_t TStrDict::textLength(std::uint32_t index) const {
  if (storage_ == nullptr || index >= storage_->offsets.size()) return 0;
  return storage_->length(index);
}

std::uint32_t TStrDict::size() const {
  return storage_ == nullptr ? 0 : static_cast<std::uint32_t>(storage_->offsets.size());
}

void TStrDict::markFailed() { failed_ = 1; }

void TStrDict::expectIndex(std::uint32_t index) {
  if (storage_ == nullptr || index == NO_TEXT) return;
  if (storage_->highestExpected == NO_TEXT || index > storage_->highestExpected)
    storage_->highestExpected = index;
}

bool TStrDict::folded(Folded& out) {
  out = Folded{};
  if (storage_ == nullptr) return false;
  Storage* s = storage_;
  std::uint32_t count = static_cast<std::uint32_t>(s->offsets.size());
  if (s->foldedCount < count) {
    std::size_t from = s->folded.size();
    try {
      s->folded.resize(s->block.size());
    } catch (const std::bad_alloc&) {
      return false;
    }
    foldUpper(s->folded.data() + from, s->block.data() + from, s->block.size() - from);
    for (std::uint32_t i = s->foldedCount; i < count; ++i)
      if (s->length(i) > s->longest) s->longest = s->length(i);
    s->foldedCount = count;
  }
  out.bytes = s->folded.data();
  out.size = s->folded.size();
  out.offsets = s->offsets.data();
  out.count = count;
  out.longest = s->longest;
  return true;
}
