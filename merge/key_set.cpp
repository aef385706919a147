// KeySet: open addressing with linear probing over a power-of-two table, at most half full.
// Entries are only added, in the container's order, so the entries of one key lie along its
// probe sequence in that order.

#include "merge/key_set.h"

#include <new>

#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"

KeySet::~KeySet() { delete[] slots_; }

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
