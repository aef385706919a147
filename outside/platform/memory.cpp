// Global memory blocks addressed by handles.
//
// A handle is the slot of its block in a table (low 16 bits, 1-based) and a serial number
// (high 16 bits) that changes each time the slot is used again, so that a freed handle is
// unknown from then on, not taken for the block that reuses its slot. The table grows by
// doubling; when it cannot grow, GlobalAlloc gives 0. GlobalLock hands out the same address
// for the block's whole life (the blocks never move); the lock count is kept, and freeing a
// block frees it whether or not it is locked.

#include <cstring>
#include <new>

#include "outside/platform/memory.h"

using platform::BOOL;
using platform::DWORD;
using platform::GMEM_ZEROINIT;
using platform::HGLOBAL;

namespace {

struct Block {
  void* data;                 // NULL = free slot
  DWORD size;                 // 0 for an adopted object
  void (*release)(void*);     // set for an adopted object
  unsigned locks;
  std::uint16_t serial;
};

constexpr std::size_t MAX_SLOTS = 0xFFFF;

Block* gBlocks = nullptr;
std::size_t gCapacity = 0;
int gLive = 0;

bool grow() {
  if (gCapacity >= MAX_SLOTS) return false;
  std::size_t capacity = gCapacity == 0 ? 16 : gCapacity * 2;
  if (capacity > MAX_SLOTS) capacity = MAX_SLOTS;
  Block* blocks = new (std::nothrow) Block[capacity];
  if (blocks == nullptr) return false;
  for (std::size_t i = 0; i < capacity; ++i)
    blocks[i] = i < gCapacity ? gBlocks[i] : Block{nullptr, 0, nullptr, 0, 0};
  delete[] gBlocks;
  gBlocks = blocks;
  gCapacity = capacity;
  return true;
}

HGLOBAL store(void* data, DWORD size, void (*release)(void*)) {
  std::size_t slot = 0;
  while (slot < gCapacity && gBlocks[slot].data != nullptr) ++slot;
  if (slot == gCapacity && !grow()) return 0;
  Block& b = gBlocks[slot];
  b.data = data;
  b.size = size;
  b.release = release;
  b.locks = 0;
  ++b.serial;
  ++gLive;
  return static_cast<HGLOBAL>((static_cast<std::uint32_t>(b.serial) << 16) | (slot + 1));
}

Block* find(HGLOBAL handle) {
  std::size_t slot = (handle & 0xFFFFu);
  if (slot == 0 || slot > gCapacity) return nullptr;
  Block& b = gBlocks[slot - 1];
  if (b.data == nullptr || b.serial != static_cast<std::uint16_t>(handle >> 16)) return nullptr;
  return &b;
}

}  // namespace

HGLOBAL platform::GlobalAlloc(unsigned flags, DWORD bytes) {
  unsigned char* data = new (std::nothrow) unsigned char[bytes != 0 ? bytes : 1];
  if (data == nullptr) return 0;
  if ((flags & GMEM_ZEROINIT) != 0) std::memset(data, 0, bytes != 0 ? bytes : 1);
  HGLOBAL handle = store(data, bytes, nullptr);
  if (handle == 0) delete[] data;
  return handle;
}

void* platform::GlobalLock(HGLOBAL block) {
  Block* b = find(block);
  if (b == nullptr) return nullptr;
  ++b->locks;
  return b->data;
}

BOOL platform::GlobalUnlock(HGLOBAL block) {
  Block* b = find(block);
  if (b == nullptr || b->locks == 0) return 0;
  --b->locks;
  return b->locks != 0;
}

HGLOBAL platform::GlobalFree(HGLOBAL block) {
  Block* b = find(block);
  if (b == nullptr) return block;
  if (b->release != nullptr) {
    b->release(b->data);
  } else {
    delete[] static_cast<unsigned char*>(b->data);
  }
  b->data = nullptr;
  b->release = nullptr;
  --gLive;
  return 0;
}

DWORD platform::GlobalSize(HGLOBAL block) {
  Block* b = find(block);
  return b != nullptr ? b->size : 0;
}

namespace platform {

HGLOBAL globalAdopt(void* object, void (*release)(void*)) {
  if (object == nullptr || release == nullptr) return 0;
  return store(object, 0, release);
}

int liveGlobalBlocks() { return gLive; }

}  // namespace platform
