#pragma once
// The pictures' match test (TItem::matches) run over many pictures of one album at once. The
// search text is looked for once in the dictionary's folded texts and the picture-file
// manager's folded directories, each scanned as contiguous bytes; a picture then matches
// when its caption, its file name or its directory entry holds the text, or the text spans
// the place where its directory and its file name meet. A picture's answer is always the
// one its own matches(text) gives: pictures of another dictionary or manager, entries, paths
// cut to their 256-byte buffer, and every picture when memory for the search ran out, are
// asked matches(text) itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vellumoire/objects/item.h"
#include "vellumoire/platform/export.h"
#include "outside/objects/strdict.h"

class TBagMngr;

class OUTSIDE_API PictureSearch {
 public:
  // When: Now prepares at once (a search over every picture); AfterFew asks the first
  // pictures their own test and prepares only when the walk goes on (stepping to the next
  // match, which is often near).
  enum class When { Now, AfterFew };
  PictureSearch(TStrDict* dict, TBagMngr* bag, const char* text, When when) noexcept;
  PictureSearch(const PictureSearch&) = delete;
  PictureSearch& operator=(const PictureSearch&) = delete;

  bool matches(const TItem& picture) noexcept {
    if (!ready_) {
      if (tested_ < LITERAL_TESTS) {
        ++tested_;
        return picture.matches(text_) != 0;
      }
      prepare();
    }
    if (!prepared_ || picture.dict() != dict_ || picture.bag() != bag_ ||
        !picture.searchedAsPicture())
      return picture.matches(text_) != 0;
    if (all_) return true;
    if (none_) return false;
    return textHit_[textSlot(picture.captionIndex())] != 0 || pathMatches(picture);
  }

 private:
  static constexpr int LITERAL_TESTS = 64;
  enum : std::uint8_t { DIR_NO = 0, DIR_HIT = 1, DIR_JOINS = 2 };

  void prepare() noexcept;
  void build();  // throws std::bad_alloc
  std::uint32_t textSlot(std::uint32_t index) const {
    return index < folded_.count ? index : folded_.count;
  }
  std::size_t textLength(std::uint32_t slot) const {
    if (slot >= folded_.count) return 0;
    std::size_t end = slot + 1 < folded_.count ? folded_.offsets[slot + 1] : folded_.size;
    return end - folded_.offsets[slot] - 1;
  }
  bool pathMatches(const TItem& picture) const noexcept {
    std::uint32_t d = picture.dirIndex() < dirCount_ ? picture.dirIndex() : dirCount_;
    std::uint32_t n = textSlot(picture.nameIndex());
    if (mayCut_ && prefixLength_[d] + textLength(n) > PATH_TEXT_SIZE - 1)
      return picture.TItem::matches(text_) != 0;  // the path is cut: the picture's own test
    std::uint8_t state = dirState_[d];
    if (state == DIR_HIT || textHit_[n] != 0) return true;
    return state == DIR_JOINS && joins(d, n);
  }
  bool joins(std::uint32_t dir, std::uint32_t name) const noexcept;

  TStrDict* dict_;
  TBagMngr* bag_;
  const char* text_;
  bool ready_ = false;     // prepare() has run
  bool prepared_ = false;  // and succeeded
  bool all_ = false;       // the empty text: every picture matches
  bool mayCut_ = false;    // some directory and text together outgrow a path buffer
  bool none_ = false;      // no text or directory holds the needle or can begin it
  int tested_ = 0;
  std::string needle_;     // the text folded
  TStrDict::Folded folded_;
  std::uint32_t dirCount_ = 0;
  std::vector<std::uint8_t> textHit_;        // per text, and one for "no text": holds the needle
  std::vector<std::uint8_t> dirState_;       // per directory entry, and one for "none"
  std::vector<std::uint16_t> prefixLength_;  // the directory's part of the path
  // For a DIR_JOINS entry d, joinFrom_[d] .. joinFrom_[d + 1] index joinAt_: each k such that
  // the directory's part of the path ends with the needle's first k characters.
  std::vector<std::uint32_t> joinFrom_;
  std::vector<std::uint16_t> joinAt_;
};
