#pragma once
// The path texts of the copies gathered so far by a find-all, for its duplicate test. A hash
// set answers in constant time; should memory for it run out, the answer comes from a walk
// over the copies themselves, which gives the same answer more slowly.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

class CAN;

class GatheredPaths {
 public:
  explicit GatheredPaths(CAN& copies) : copies_(copies) {}

  // True when a copy with exactly this path text has been gathered.
  bool contains(const char* path) noexcept;
  // Notes the path text of a copy just appended to the container.
  void add(const char* path) noexcept;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  bool walkFinds(const char* path) const;
  void giveUpHashing() noexcept;

  CAN& copies_;
  std::unordered_set<std::string, Hash, std::equal_to<>> paths_;
  bool hashing_ = true;
};
