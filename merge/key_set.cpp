// KeySet: open addressing over a power-of-two table, at most half full.

#include "merge/key_set.h"

#include <new>

#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"

namespace {

constexpr std::uint32_t EMPTY = 0;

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

bool KeySet::build(const CAN& pictures, int n) {
  delete[] slots_;
  slots_ = nullptr;
  hasEmptyKey_ = false;
  if (n < 0) n = 0;

  std::size_t size = 16;
  while (size < static_cast<std::size_t>(n) * 2) size *= 2;
  slots_ = new (std::nothrow) std::uint32_t[size];
  if (slots_ == nullptr) return false;
  for (std::size_t i = 0; i < size; ++i) slots_[i] = EMPTY;
  mask_ = size - 1;

  for (int i = 0; i < n; ++i) {
    WNDTHING* e = pictures.at(i);
    if (e == nullptr) break;  // the container ended before n
    add(static_cast<const TItem*>(e)->key());
  }
  return true;
}

void KeySet::add(std::uint32_t key) {
  if (key == EMPTY) {
    hasEmptyKey_ = true;
    return;
  }
  std::size_t i = spread(key) & mask_;
  while (slots_[i] != EMPTY) {
    if (slots_[i] == key) return;
    i = (i + 1) & mask_;
  }
  slots_[i] = key;
}

bool KeySet::contains(std::uint32_t key) const {
  if (key == EMPTY) return hasEmptyKey_;
  std::size_t i = spread(key) & mask_;
  while (slots_[i] != EMPTY) {
    if (slots_[i] == key) return true;
    i = (i + 1) & mask_;
  }
  return false;
}
