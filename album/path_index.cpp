/*
 * Keeps hashes of one container's picture paths so that a run of additions can skip the walk for
 * duplicates. Each addition asks surelyAbsent first and calls noteAdded once the picture is in,
 * which carries the table over to the container's new membership. Whenever the table cannot be
 * matched to the container's state it is dropped, and the caller walks instead.
 */
#include "album/path_index.h"

#include <new>

#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"

namespace album_index {

std::uint64_t PathIndex::hashOf(const char* path, std::size_t length) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (std::size_t i = 0; i < length; ++i) {
    h ^= static_cast<unsigned char>(path[i]);
    h *= 1099511628211ull;
  }
  return h == 0 ? 1 : h;  // 0 marks an empty slot
}

bool PathIndex::covers(const CAN& pictures) const {
  return can_ == &pictures && membership_ == pictures.membership() &&
         epoch_ == TItem::pathTextsEpoch();
}

// Swapping with an empty vector gives the memory back, which clear() would not.
void PathIndex::drop() {
  can_ = nullptr;
  std::vector<std::uint64_t>().swap(slots_);
  used_ = 0;
}

bool PathIndex::holds(std::uint64_t hash) const {
  if (slots_.empty()) return false;
  std::size_t mask = slots_.size() - 1;
  // The size is a power of two, so the mask wraps the probe, and the free half guarantees a zero
  // slot that ends it.
  for (std::size_t at = hash & mask; slots_[at] != 0; at = (at + 1) & mask)
    if (slots_[at] == hash) return true;
  return false;
}

bool PathIndex::insert(std::uint64_t hash) {
  try {
    // With 1024 slots, the 513th hash gives 1026 > 1024, so the table doubles to 2048 and the old
    // hashes are placed anew.
    if ((used_ + 1) * 2 > slots_.size()) {
      std::vector<std::uint64_t> old;
      old.swap(slots_);
      slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
      used_ = 0;
      for (std::uint64_t h : old)
        if (h != 0) insert(h);
    }
  } catch (const std::bad_alloc&) {
    // The old hashes may already be swapped out and lost, so the table can no longer vouch for its
    // container.
    return false;
  }
  std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at] != 0 && slots_[at] != hash) at = (at + 1) & mask;
  if (slots_[at] == 0) {
    slots_[at] = hash;
    ++used_;
  }
  return true;
}

bool PathIndex::rebuild(CAN& pictures) {
  drop();
  char path[PATH_TEXT_SIZE];
  for (WNDTHING* e : pictures.elements()) {
    int length = static_cast<TItem*>(e)->getPath(path, sizeof path);
    if (!insert(hashOf(path, static_cast<std::size_t>(length)))) {
      drop();
      return false;
    }
  }
  // Set only once every hash is in, so a partial table never passes covers().
  can_ = &pictures;
  membership_ = pictures.membership();
  epoch_ = TItem::pathTextsEpoch();
  return true;
}

bool PathIndex::surelyAbsent(CAN& pictures, std::uint64_t pathHash) {
  // noteAdded also records the membership, so the second addition in a row already counts as asked
  // again and builds the table.
  bool again = lastAsked_ == &pictures && lastMembership_ == pictures.membership();
  lastAsked_ = &pictures;
  lastMembership_ = pictures.membership();
  if (!covers(pictures)) {
    if (can_ != nullptr) drop();
    if (!again || !rebuild(pictures)) return false;
  }
  return !holds(pathHash);
}

void PathIndex::noteAdded(CAN& pictures, const TItem* added, int before, std::uint64_t pathHash) {
  lastAsked_ = &pictures;
  lastMembership_ = pictures.membership();
  if (can_ != &pictures) return;
  if (epoch_ != TItem::pathTextsEpoch()) {
    drop();
    return;
  }
  // The view puts an added picture into the page it shows and changes nothing else there.
  const auto& now = pictures.elements();
  // With 5 pictures before, there must now be 6 with the added one last; only then is its hash
  // stored.
  if (now.size() == static_cast<std::size_t>(before) + 1 && now.back() == added &&
      insert(pathHash)) {
    membership_ = pictures.membership();
  } else if (membership_ != pictures.membership()) {
    drop();  // something else changed, or the hash found no room
  }
}

PathIndex& threadPathIndex() {
  thread_local PathIndex index;
  return index;
}

}  // namespace album_index
