#pragma once
// The duplicate test of pictures added one after another to one tab (an import, a folder
// added from the browser): without it each addition walks the whole tab, so filling a tab of
// n pictures costs n * n / 2 comparisons.
//
// The index holds a 64-bit hash of the path text of every picture of one container, for one
// membership of that container (CAN::membership) and one epoch of the path texts
// (TItem::pathTextsEpoch); any other state makes it stale and it is not used. It only says
// "no picture of the tab has this path" for a path whose hash it does not hold; a hash it
// holds is confirmed by the walk. Without memory for it, the walk alone decides.

#include <cstddef>
#include <cstdint>
#include <vector>

class CAN;
class TItem;

namespace album_index {

class PathIndex {
 public:
  // Whether `pictures` surely holds no picture of that path (hash of the path text); false
  // also when the index cannot tell. The index is made for a container the second time in a
  // row it is asked about it, so that a single addition costs no more than its walk.
  bool surelyAbsent(CAN& pictures, std::uint64_t pathHash);
  // After the addition asked about: `added` was appended to `pictures`, which held `before`
  // elements then; the index follows when that is all that changed, else it is let go.
  void noteAdded(CAN& pictures, const TItem* added, int before, std::uint64_t pathHash);

  static std::uint64_t hashOf(const char* path, std::size_t length);

 private:
  bool covers(const CAN& pictures) const;
  bool rebuild(CAN& pictures);
  bool insert(std::uint64_t hash);  // false when memory ran out
  bool holds(std::uint64_t hash) const;
  void drop();

  const CAN* can_ = nullptr;  // the container indexed, NULL when none
  std::uint64_t membership_ = 0, epoch_ = 0;
  const CAN* lastAsked_ = nullptr;
  std::uint64_t lastMembership_ = 0;
  std::vector<std::uint64_t> slots_;  // open addressing, 0 = empty, at most half full
  std::size_t used_ = 0;
};

// The index of the calling thread (each thread adds to its own albums).
PathIndex& threadPathIndex();

}  // namespace album_index
