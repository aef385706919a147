#pragma once
// KeySet: the 32-bit picture keys of a tab's first n pictures, each with its place in the tab,
// in one block of memory (open addressing), so that finding the pictures of a key takes
// constant time. A key may stand for several pictures (two files of one checksum, or one
// picture filed twice). Its one allocation can fail: build() then answers false and the
// caller walks the tab instead.

#include <cstddef>
#include <cstdint>

class CAN;

class KeySet {
 public:
  KeySet() = default;
  ~KeySet();
  KeySet(const KeySet&) = delete;
  KeySet& operator=(const KeySet&) = delete;

  // Holds the keys of the first n pictures of the container. False when memory ran out.
  bool build(const CAN& pictures, int n);

  // Calls visit(index) for each picture of that key, in the container's order, until one
  // call answers true; then answers true.
  template <typename Visit>
  bool anyWithKey(std::uint32_t key, Visit visit) const {
    for (std::size_t i = first(key); slots_[i].index != FREE; i = (i + 1) & mask_)
      if (slots_[i].key == key && visit(slots_[i].index)) return true;
    return false;
  }

 private:
  static constexpr std::int32_t FREE = -1;
  struct Slot {
    std::uint32_t key;
    std::int32_t index;  // FREE marks a free slot
  };
  // Where the probe sequence of a key begins: its bits spread (keys taken from a path may
  // differ in their high bits only), then masked.
  std::size_t first(std::uint32_t key) const {
    std::uint32_t h = key;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h & mask_;
  }
  Slot* slots_ = nullptr;
  std::size_t mask_ = 0;
};
