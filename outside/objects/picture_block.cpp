// Blocks of pictures and the storage of pictures made alone.

#include "outside/objects/picture_block.h"

#include <new>

namespace {

constexpr std::size_t BLOCK_HEADER = 64;  // the block's own fields, then its slots

PictureBlock** wordOf(void* object) {
  return reinterpret_cast<PictureBlock**>(static_cast<char*>(object) - PictureBlock::HEADER);
}

}  // namespace

PictureBlock* PictureBlock::make(std::size_t count, std::size_t objectSize) noexcept {
  static_assert(sizeof(PictureBlock) <= BLOCK_HEADER, "the block's fields fit its header");
  std::size_t slot = slotSize(objectSize);
  if (count == 0 || count > (static_cast<std::size_t>(-1) - BLOCK_HEADER) / slot) return nullptr;
  void* memory = ::operator new(BLOCK_HEADER + count * slot, std::nothrow);
  if (memory == nullptr) return nullptr;
  auto* block = new (memory) PictureBlock();
  block->slotBytes_ = slot;
  block->count_ = count;
  return block;
}

void* PictureBlock::slot(std::size_t i) noexcept {
  if (i >= count_) return nullptr;
  char* storage = reinterpret_cast<char*>(this) + BLOCK_HEADER + i * slotBytes_;
  *reinterpret_cast<PictureBlock**>(storage) = this;
  return storage + HEADER;
}

void PictureBlock::release() noexcept {
  if (--holders_ > 0) return;
  this->~PictureBlock();
  ::operator delete(static_cast<void*>(this));
}

void* PictureBlock::allocateAlone(std::size_t objectSize, bool throwing) {
  void* memory = throwing ? ::operator new(HEADER + objectSize)
                          : ::operator new(HEADER + objectSize, std::nothrow);
  if (memory == nullptr) return nullptr;
  *static_cast<PictureBlock**>(memory) = nullptr;
  return static_cast<char*>(memory) + HEADER;
}

void PictureBlock::free(void* object) noexcept {
  if (object == nullptr) return;
  PictureBlock* block = *wordOf(object);
  if (block == nullptr) ::operator delete(static_cast<void*>(wordOf(object)));
  else block->release();
}
