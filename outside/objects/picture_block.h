#pragma once
// Pictures are made in blocks: a tab read from a file makes all its pictures in one block
// instead of one allocation each, and a picture made alone lives in a block of its own. A
// block begins with a small header (its holders, and the dictionary and picture-file manager
// its pictures share), then its pictures one after the other, each exactly a TItem. A picture
// knows its place in its block (TItem's slot), which is how it finds the header: no word per
// picture. Deleting a picture, however it was made, gives its storage back: the picture leaves
// its block, and the block is freed when its last picture has left and its maker has let it
// go. So a block lives exactly as long as one of its pictures does, wherever the pictures go
// (a tab taken out of an album belongs to its caller and may outlive the album).

#include <cstddef>
#include <cstdint>

#include "vellumoire/objects/item.h"

class PictureBlock {
 public:
  static constexpr std::size_t HEADER = 32;  // the header's size; the slots follow it

  // A block of `count` pictures sharing dict and bag, held by its maker; NULL when memory ran
  // out (one allocation, so one failure).
  static PictureBlock* make(std::uint32_t count, TStrDict* dict, TBagMngr* bag) noexcept;
  // The storage of picture i (the maker constructs the picture there with slot i; a slot left
  // unused costs nothing).
  void* slot(std::uint32_t i) noexcept {
    if (i >= count_) return nullptr;
    return reinterpret_cast<char*>(this) + HEADER + static_cast<std::size_t>(i) * sizeof(TItem);
  }
  // n pictures made in the block hold it, each until it is deleted.
  void hold(std::size_t n) noexcept { holders_ += n; }
  // The maker, or a picture being deleted, lets go; the last one frees the block.
  void release() noexcept;

  // The storage of a picture made alone (of objectSize bytes, slot 0 of a block of its own).
  // NULL when memory ran out, or an exception when `throwing`.
  static void* allocateAlone(std::size_t objectSize, bool throwing);
  // The block of a picture at slot `slot`, from the picture's storage.
  static PictureBlock* of(void* object, std::uint32_t slot) noexcept {
    return reinterpret_cast<PictureBlock*>(static_cast<char*>(object) - HEADER -
                                           static_cast<std::size_t>(slot) * sizeof(TItem));
  }

 private:
  PictureBlock() = default;
  std::size_t holders_ = 1;
  std::size_t count_ = 0;
  TItem::Shared shared_ = {};  // last: TItem finds it just before its block's first slot
};
