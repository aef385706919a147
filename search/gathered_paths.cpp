#include "search/gathered_paths.h"

#include <new>

#include "outside/objects/container.h"
#include "outside/objects/item.h"
#include "outside/platform/strings.h"

bool GatheredPaths::contains(const char* path) noexcept {
  if (hashing_) return paths_.find(std::string_view(path)) != paths_.end();
  return walkFinds(path);
}

void GatheredPaths::add(const char* path) noexcept {
  if (!hashing_) return;
  try {
    paths_.emplace(path);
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
  decltype(paths_) none;
  paths_.swap(none);
}
