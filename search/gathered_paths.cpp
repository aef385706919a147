#include "search/gathered_paths.h"

#include <cstring>
#include <new>

#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/platform/strings.h"

namespace {

std::uint64_t hashOf(const char* text, std::size_t length) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (std::size_t i = 0; i < length; ++i) {
    h ^= static_cast<unsigned char>(text[i]);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::size_t GatheredPaths::slotOf(const char* path, std::size_t length,
                                  std::uint64_t hash) const {
  std::size_t mask = slots_.size() - 1;
  auto low = static_cast<std::uint32_t>(hash);
  for (std::size_t at = static_cast<std::size_t>(hash >> 32) & mask;; at = (at + 1) & mask) {
    std::uint32_t where = slots_[at];
    if (where == 0) return at;
    if (slotHashes_[at] == low && std::memcmp(&texts_[where - 1], path, length + 1) == 0)
      return at;
  }
}

void GatheredPaths::grow() {
  std::size_t size = slots_.empty() ? 1024 : slots_.size() * 2;
  std::vector<std::uint32_t> slots(size, 0), hashes(size, 0);
  slots_.swap(slots);
  slotHashes_.swap(hashes);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] == 0) continue;
    const char* text = &texts_[slots[i] - 1];
    std::size_t length = std::strlen(text);
    std::uint64_t hash = hashOf(text, length);
    std::size_t at = slotOf(text, length, hash);
    slots_[at] = slots[i];
    slotHashes_[at] = static_cast<std::uint32_t>(hash);
  }
}

bool GatheredPaths::contains(const char* path) noexcept {
  if (!hashing_) return walkFinds(path);
  if (slots_.empty()) return false;
  std::size_t length = std::strlen(path);
  return slots_[slotOf(path, length, hashOf(path, length))] != 0;
}

void GatheredPaths::add(const char* path) noexcept {
  if (!hashing_) return;
  try {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    std::size_t length = std::strlen(path);
    if (texts_.size() + length + 2 > 0xFFFFFFFFu) throw std::bad_alloc();
    std::uint64_t hash = hashOf(path, length);
    std::size_t at = slotOf(path, length, hash);
    if (slots_[at] != 0) return;
    auto where = static_cast<std::uint32_t>(texts_.size() + 1);
    texts_.insert(texts_.end(), path, path + length + 1);
    slots_[at] = where;
    slotHashes_[at] = static_cast<std::uint32_t>(hash);
    ++count_;
  } catch (const std::bad_alloc&) {
    giveUpHashing();
  }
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
  std::vector<char>().swap(texts_);
  std::vector<std::uint32_t>().swap(slots_);
  std::vector<std::uint32_t>().swap(slotHashes_);
  count_ = 0;
}
