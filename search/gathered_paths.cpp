/*
 * Answers whether a path text was already gathered, by probing a hash table of places in the
 * copies container. The order is contains(), append the copy, then add(), because add() takes the
 * place from the container's count. Once an allocation fails, the table is dropped and contains()
 * compares with the copies in turn.
 */
#include "search/gathered_paths.h"

#include <cstring>
#include <functional>
#include <new>
#include <string_view>

#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/platform/strings.h"

using platform::lstrcmp;

namespace {

std::uint64_t hashOf(const char* text, std::size_t length) {
  return std::hash<std::string_view>{}(std::string_view(text, length));
}

}  // namespace

// The first slot of the hash's run that is empty; contains() walks the same run.
std::size_t GatheredPaths::slotOf(std::uint64_t hash) const {
  // Sizes are 1024 doubled, so size - 1 works as a mask: hash 1030 starts at slot 6 of 1024.
  std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(hash) & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  return at;
}

bool GatheredPaths::sameAs(std::uint32_t place, const char* path, std::size_t length) const {
  char other[PATH_TEXT_SIZE];
  const auto* copy = static_cast<const TItem*>(copies_.at(static_cast<int>(place)));
  if (copy == nullptr) return false;
  std::size_t otherLength = static_cast<std::size_t>(copy->getPath(other, sizeof other));
  return otherLength == length && std::memcmp(other, path, length) == 0;
}

void GatheredPaths::grow() {
  std::size_t size = slots_.empty() ? 1024 : slots_.size() * 2;
  std::vector<std::uint32_t> slots(size, 0);
  std::vector<std::uint64_t> hashes(size, 0);
  // Both allocations come before the swaps, so a bad_alloc leaves the index intact; afterwards the
  // locals hold the old table.
  slots_.swap(slots);
  slotHashes_.swap(hashes);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] == 0) continue;
    std::size_t at = slotOf(hashes[i]);
    slots_[at] = slots[i];
    slotHashes_[at] = hashes[i];
  }
}

bool GatheredPaths::contains(const char* path, std::size_t length, Probe* probe) noexcept {
  if (!hashing_) return walkFinds(path);
  std::uint64_t hash = hashOf(path, length);
  if (probe != nullptr) probe->hash = hash;
  if (slots_.empty()) return false;
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(hash) & mask; slots_[at] != 0;
       at = (at + 1) & mask) {
    // Different texts can share a hash, so the copy's own path decides.
    if (slotHashes_[at] == hash && sameAs(slots_[at] - 1, path, length)) return true;
  }
  return false;
}

void GatheredPaths::add(const Probe& probe) noexcept {
  if (!hashing_) return;
  int copies = copies_.count();
  if (copies <= 0) return;
  try {
    // Keeps an empty slot to end every probe: at 512 entries, 513 * 2 exceeds 1024 and the table
    // doubles.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    std::size_t at = slotOf(probe.hash);
    slots_[at] = static_cast<std::uint32_t>(copies);  // the last copy's place plus one
    slotHashes_[at] = probe.hash;
    ++count_;
  } catch (const std::bad_alloc&) {
    // This copy is missing from the index, which can therefore no longer be relied on.
    giveUpHashing();
  }
}

bool GatheredPaths::contains(const char* path) noexcept {
  return contains(path, std::strlen(path), nullptr);
}

void GatheredPaths::add(const char* path) noexcept {
  Probe probe;
  probe.hash = hashOf(path, std::strlen(path));
  add(probe);
}

bool GatheredPaths::walkFinds(const char* path) const {
  char other[PATH_TEXT_SIZE];
  for (int i = 0, n = copies_.count(); i < n; ++i) {
    static_cast<const TItem*>(copies_.at(i))->getPath(other, sizeof other);
    if (lstrcmp(path, other) == 0) return true;
  }
  return false;
}

void GatheredPaths::giveUpHashing() noexcept {
  hashing_ = false;
  // Swapping with a temporary frees the memory, which clear() would keep.
  std::vector<std::uint32_t>().swap(slots_);
  std::vector<std::uint64_t>().swap(slotHashes_);
  count_ = 0;
}
