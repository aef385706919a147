#pragma once
// KeySet: a set of 32-bit picture keys in one block of memory (open addressing), so that
// finding whether a tab already holds a picture takes constant time. Its one allocation can
// fail: build() then answers false and the caller compares keys by walking the tab instead.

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
  bool contains(std::uint32_t key) const;

 private:
  void add(std::uint32_t key);
  std::uint32_t* slots_ = nullptr;  // EMPTY marks a free slot
  std::size_t mask_ = 0;
  bool hasEmptyKey_ = false;        // the key equal to EMPTY lives outside the table
};
