#pragma once
// The path texts of the copies gathered so far by a find-all, for its duplicate test. A hash
// index over the copies answers in constant time without an allocation per path (a slot
// holds a copy's place in the container and its path's hash; the path itself is read from
// the copy when two hashes are equal). Should memory for the index run out, the answer
// comes from a walk over the copies themselves, which gives the same answer more slowly.

#include <cstddef>
#include <cstdint>
#include <vector>

class CAN;

class GatheredPaths {
 public:
  explicit GatheredPaths(CAN& copies) : copies_(copies) {}

  // What contains() learnt of a path, for the add() that may follow.
  struct Probe {
    std::uint64_t hash = 0;
  };

  // True when a copy with exactly this path text (of that length) has been gathered.
  bool contains(const char* path, std::size_t length, Probe* probe) noexcept;
  // Notes the copy just appended to the container, whose path text is the one probed.
  void add(const Probe& probe) noexcept;

  bool contains(const char* path) noexcept;
  void add(const char* path) noexcept;

 private:
  // Open addressing, at most half full; a slot holds the copy's place plus one (0 = empty).
  std::size_t slotOf(std::uint64_t hash) const;
  bool sameAs(std::uint32_t place, const char* path, std::size_t length) const;
  void grow();  // throws std::bad_alloc
  bool walkFinds(const char* path) const;
  void giveUpHashing() noexcept;

  CAN& copies_;
  std::vector<std::uint32_t> slots_;
  std::vector<std::uint64_t> slotHashes_;
  std::size_t count_ = 0;
  bool hashing_ = true;
};
