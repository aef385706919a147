// KeySet: open addressing with linear probing over a power-of-two table, at most half full.
// Entries are only added, in the container's order, so the entries of one key lie along its
// probe sequence in that order.

#include "merge/key_set.h"

#include <new>

#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"

namespace {

// Spreads the bits of a key, so that keys that differ in their high bits only still land
// apart (picture keys are checksums, but a key taken from a path may be anything).
std::size_t spread(std::uint32_t key) {
  std::uint32_t h = key;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

}  // namespace

KeySet::~KeySet() { delete[] slots_; }

std::size_t KeySet::first(std::uint32_t key) const { return spread(key) & mask_; }

bool KeySet::build(const CAN& pictures, int n) {
  delete[] slots_;
  slots_ = nullptr;
  if (n < 0) n = 0;

  std::size_t size = 16;
  while (size < static_cast<std::size_t>(n) * 2) size *= 2;
  slots_ = new (std::nothrow) Slot[size];
  if (slots_ == nullptr) return false;
  for (std::size_t i = 0; i < size; ++i) slots_[i] = {0, FREE};
  mask_ = size - 1;

  for (int i = 0; i < n; ++i) {
    WNDTHING* e = pictures.at(i);
    if (e == nullptr) break;  // the container ended before n
    std::uint32_t key = static_cast<const TItem*>(e)->key();
    std::size_t at = first(key);
    while (slots_[at].index != FREE) at = (at + 1) & mask_;
    slots_[at] = {key, i};
  }
  return true;
}
