#pragma once
// Pictures are made in blocks: a tab read from a file makes all its pictures in one block
// instead of one allocation each. Every picture's storage is preceded by a word that names
// its block (none for a picture made alone), so that deleting a picture, however it was made,
// gives its storage back: a picture made alone is freed, a picture of a block leaves it, and
// the block is freed when its last picture has left and its maker has let it go. So a block
// lives exactly as long as one of its pictures does, wherever the pictures go (a tab taken out
// of an album belongs to its caller and may outlive the album).

#include <cstddef>
#include <cstdint>

class PictureBlock {
 public:
  // The storage of one picture: its block's word, then the object.
  static constexpr std::size_t HEADER = 16;
  static constexpr std::size_t slotSize(std::size_t objectSize) {
    return HEADER + (objectSize + 15) / 16 * 16;
  }

  // A block of `count` pictures of objectSize bytes, held by its maker; NULL when memory ran
  // out (one allocation, so one failure).
  static PictureBlock* make(std::size_t count, std::size_t objectSize) noexcept;
  // The storage of picture i, marked as this block's (the maker constructs the picture there;
  // a slot left unused costs nothing).
  void* slot(std::size_t i) noexcept;
  void hold() noexcept { ++holders_; }
  // The maker, or a picture being deleted, lets go; the last one frees the block.
  void release() noexcept;

  // The storage of a picture made alone: its word says "no block". NULL when memory ran out.
  static void* allocateAlone(std::size_t objectSize, bool throwing);
  // Gives back the storage of a picture (alone or of a block).
  static void free(void* object) noexcept;

 private:
  PictureBlock() = default;
  std::size_t holders_ = 1;
  std::size_t slotBytes_ = 0;
  std::size_t count_ = 0;
};
