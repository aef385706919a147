// The duplicate test's path comparison: byte equality with getPath's text, which is what the
// platform's comparison calls equal (it orders texts as people sort words, but only identical
// texts compare equal).

#include <atomic>
#include <cstdint>
#include <cstring>

#include "outside/objects/path_epoch.h"
#include "outside/objects/path_join.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/item.h"

namespace {
std::atomic<std::uint64_t> epoch{1};
}

void pathTextsChanged() { epoch.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t TItem::pathTextsEpoch() { return epoch.load(std::memory_order_relaxed); }

TItem::PathTest::PathTest(const char* path)
    : path_(path != nullptr ? path : ""), length_(std::strlen(path_)) {}

bool TItem::PathTest::matches(const TItem& picture) {
  const TBagMngr* bag = picture.bag();
  if (bag != bag_ || picture.dirIndex() != dir_ || bag == nullptr) {
    bag_ = bag;
    dir_ = picture.dirIndex();
    const char* dir = bag == nullptr ? "" : bag->directory(dir_);
    std::size_t dirLength = std::strlen(dir);
    bool separator = separatorAfter(dir, dirLength);
    nameAt_ = dirLength + (separator ? 1 : 0);
    dirMatches_ = nameAt_ <= length_ && std::memcmp(path_, dir, dirLength) == 0 &&
                  (!separator || path_[dirLength] == '\\');
    if (nameAt_ > PATH_TEXT_SIZE - 1) dirMatches_ = true;  // cut by getPath: compared whole
  }
  if (!dirMatches_) return false;
  // A dictionary's texts hold no NUL, so its length of a text is the text's strlen.
  const TStrDict* dict = picture.dict();
  std::size_t nameLength = dict == nullptr ? 0 : dict->textLength(picture.nameIndex());
  if (nameAt_ + nameLength > PATH_TEXT_SIZE - 1) {
    // getPath cuts a path longer than its buffer: the cut text is what counts.
    char whole[PATH_TEXT_SIZE];
    int length = picture.getPath(whole, sizeof whole);
    return static_cast<std::size_t>(length) == length_ && std::memcmp(whole, path_, length_) == 0;
  }
  if (nameAt_ + nameLength != length_) return false;
  // From the end: the names of one folder mostly differ in their last characters before the
  // ending (IMG_0101.JPG, IMG_0102.JPG), so a different name is told after a few bytes.
  const char* name = dict == nullptr ? "" : dict->text(picture.nameIndex());
  const char* own = path_ + nameAt_;
  for (std::size_t i = nameLength; i-- > 0;)
    if (own[i] != name[i]) return false;
  return true;
}
