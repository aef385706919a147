#pragma once
// The path texts of the copies gathered so far by a find-all, for its duplicate test. A hash
// index over one block of texts answers in constant time without an allocation per path; should memory for it run out, the answer comes from a walk
// over the copies themselves, which gives the same answer more slowly.

#include <cstddef>
#include <cstdint>
#include <vector>

class CAN;

class GatheredPaths {
 public:
  explicit GatheredPaths(CAN& copies) : copies_(copies) {}

  // True when a copy with exactly this path text has been gathered.
  bool contains(const char* path) noexcept;
  // Notes the path text of a copy just appended to the container.
  void add(const char* path) noexcept;

 private:
  // The texts live one after the other in one block; the index holds where each begins
  // (plus one; 0 is an empty slot), open addressing, at most half full.
  std::size_t slotOf(const char* path, std::size_t length, std::uint64_t hash) const;
  void grow();  // throws std::bad_alloc
  bool walkFinds(const char* path) const;
  void giveUpHashing() noexcept;

  CAN& copies_;
  std::vector<char> texts_;
  std::vector<std::uint32_t> slots_;
  std::vector<std::uint32_t> slotHashes_;  // the low bits of each slot's hash, to skip compares
  std::size_t count_ = 0;
  bool hashing_ = true;
};
