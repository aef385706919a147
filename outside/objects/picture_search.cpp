// The prepared match test: which texts and directories hold the search text, and where a
// directory's end can begin it.

#include "outside/objects/picture_search.h"

#include <cstring>
#include <new>

#include "vellumoire/objects/bagmngr.h"
#include "outside/objects/folding.h"
#include "outside/objects/path_join.h"

PictureSearch::PictureSearch(TStrDict* dict, TBagMngr* bag, const char* text, When when) noexcept
    : dict_(dict), bag_(bag), text_(text == nullptr ? "" : text) {
  if (when == When::Now) prepare();
}

void PictureSearch::prepare() noexcept {
  ready_ = true;
  if (dict_ == nullptr || bag_ == nullptr) return;
  try {
    build();
    prepared_ = true;
  } catch (const std::bad_alloc&) {
    // Every picture is asked its own test: slower, the same answers.
    textHit_.clear();
    dirState_.clear();
  }
}

void PictureSearch::build() {
  std::size_t m = std::strlen(text_);
  if (m == 0) {
    all_ = true;
    return;
  }
  needle_.assign(text_, m);
  foldUpper(needle_.data(), needle_.data(), m);
  if (!dict_->folded(folded_)) throw std::bad_alloc();
  const std::string* dirs = nullptr;
  if (!bag_->foldedDirectories(&dirs)) throw std::bad_alloc();
  dirCount_ = bag_->count();
  const char* n = needle_.data();

  // The texts: one scan over the folded block. A text that holds the needle is marked and
  // the scan goes on with the next text.
  bool anyHit = false;
  textHit_.assign(folded_.count + 1, 0);
  const char* block = folded_.bytes;
  std::size_t at = 0;
  std::uint32_t text = 0;
  while (at < folded_.size) {
    const char* found = findFolded(block + at, folded_.size - at, n, m);
    if (found == nullptr) break;
    std::size_t offset = static_cast<std::size_t>(found - block);
    // The text that holds offset: the last one that begins at or before it, found by
    // galloping forward from the previous one.
    std::uint32_t step = 1;
    while (text + step < folded_.count && folded_.offsets[text + step] <= offset) {
      text += step;
      step *= 2;
    }
    while (step > 1) {
      step /= 2;
      if (text + step < folded_.count && folded_.offsets[text + step] <= offset) text += step;
    }
    textHit_[text] = 1;
    anyHit = true;
    ++text;
    if (text >= folded_.count) break;
    at = folded_.offsets[text];
  }

  // The directories: the needle inside the directory's part of the path, or the needle's
  // first k characters at its end (the rest must then begin the file name).
  dirState_.assign(dirCount_ + 1, DIR_NO);
  prefixLength_.assign(dirCount_ + 1, 0);
  joinFrom_.assign(dirCount_ + 2, 0);
  joinAt_.clear();
  std::string prefix;
  std::size_t longestPrefix = 0;
  for (std::uint32_t d = 0; d < dirCount_; ++d) {
    joinFrom_[d] = static_cast<std::uint32_t>(joinAt_.size());
    const std::string& dir = dirs[d];
    prefix.assign(dir);
    if (separatorAfter(dir.data(), dir.size())) prefix += '\\';
    std::size_t p = prefix.size();
    prefixLength_[d] = static_cast<std::uint16_t>(p < 0xFFFF ? p : 0xFFFF);
    if (p > longestPrefix) longestPrefix = p;
    if (findFolded(prefix.data(), p, n, m) != nullptr) {
      dirState_[d] = DIR_HIT;
      anyHit = true;
      continue;
    }
    std::size_t most = m - 1 < p ? m - 1 : p;
    for (std::size_t k = most; k >= 1; --k) {
      if (prefix[p - k] == n[0] && std::memcmp(prefix.data() + p - k, n, k) == 0)
        joinAt_.push_back(static_cast<std::uint16_t>(k));
    }
    if (joinAt_.size() > joinFrom_[d]) {
      dirState_[d] = DIR_JOINS;
      anyHit = true;
    }
  }
  joinFrom_[dirCount_] = static_cast<std::uint32_t>(joinAt_.size());
  joinFrom_[dirCount_ + 1] = joinFrom_[dirCount_];
  mayCut_ = longestPrefix + folded_.longest > static_cast<std::size_t>(PATH_TEXT_SIZE - 1);
  none_ = !anyHit && !mayCut_;
}

bool PictureSearch::joins(std::uint32_t dir, std::uint32_t name) const noexcept {
  std::size_t length = textLength(name);
  const char* text = name < folded_.count ? folded_.bytes + folded_.offsets[name] : "";
  std::size_t m = needle_.size();
  for (std::uint32_t j = joinFrom_[dir]; j < joinFrom_[dir + 1]; ++j) {
    std::size_t k = joinAt_[j];
    if (length >= m - k && std::memcmp(text, needle_.data() + k, m - k) == 0) return true;
  }
  return false;
}
