// Blocks of pictures and the storage of pictures made alone.

#include "outside/objects/picture_block.h"

#include <cstddef>
#include <new>

static_assert(PictureBlock::HEADER % alignof(TItem) == 0, "the slots are aligned for pictures");

PictureBlock* PictureBlock::make(std::uint32_t count, TStrDict* dict, TBagMngr* bag) noexcept {
  static_assert(sizeof(PictureBlock) == HEADER, "the block's fields are its header");
  static_assert(offsetof(PictureBlock, shared_) + sizeof(TItem::Shared) == HEADER,
                "the shared part ends the header, where the pictures find it");
  constexpr std::size_t MOST = (static_cast<std::size_t>(-1) - HEADER) / sizeof(TItem);
  const std::size_t pictures = count;  // where a size_t is 32 bits, the bytes could overflow
  // The division in MOST keeps the byte count below from wrapping, and SLOT_MAX keeps each slot
  // number within what a picture can hold. A count of zero also gives NULL, so NULL does not
  // always mean that memory ran out.
  if (count == 0 || count > TItem::SLOT_MAX || pictures > MOST) return nullptr;
  void* memory = ::operator new(HEADER + pictures * sizeof(TItem), std::nothrow);
  if (memory == nullptr) return nullptr;
  auto* block = new (memory) PictureBlock();
  block->count_ = count;
  block->shared_.dict = dict;
  block->shared_.bag = bag;
  return block;
}

// The count starts at 1 for the maker. With three pictures, hold(3) makes it 4, the maker's
// release leaves 3, and the third deletion frees the block. No picture destructor runs here.
void PictureBlock::release() noexcept {
  if (--holders_ > 0) return;
  this->~PictureBlock();
  ::operator delete(static_cast<void*>(this));
}

void* PictureBlock::allocateAlone(std::size_t objectSize, bool throwing) {
  if (objectSize > static_cast<std::size_t>(-1) - HEADER) {
    if (throwing) throw std::bad_alloc();
    return nullptr;
  }
  void* memory = throwing ? ::operator new(HEADER + objectSize)
                          : ::operator new(HEADER + objectSize, std::nothrow);
  if (memory == nullptr) return nullptr;
  auto* block = new (memory) PictureBlock();
  // The initial holder stands for the picture itself, so one release() frees the block without a
  // hold() before it.
  block->count_ = 1;
  return static_cast<char*>(memory) + HEADER;
}
