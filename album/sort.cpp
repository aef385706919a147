// Sorting the table of contents by entry text, with the tabs of the group in step; and
// exchanging two tabs.

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "album/toc_sort.h"
#include "outside/platform/wait_cursor.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "vellumoire/platform/strings.h"

using platform::lstrcmp;

namespace {

constexpr int ENTRY_TEXT_SIZE = 80;

}  // namespace

void TAlbum::alphabetize(unsigned hwnd) {
  CAN* tabs = group != nullptr ? group->getCan() : nullptr;
  if (tocCan == nullptr || tabs == nullptr) return;
  WaitCursor wait;
  // The same result in O(n log n) whenever every entry stands for its own tab of the group
  // (album/toc_sort.h); the exchange sort below otherwise.
  if (sortTableOfContents(tocCan, tabs)) return;
  int n = tocCan->count();
  char textA[ENTRY_TEXT_SIZE];
  char textB[ENTRY_TEXT_SIZE];
  // An exchange sort: each pass carries the greatest of the rest to the end. Equal texts keep
  // their order.
  for (int last = n - 1; last >= 1; --last) {
    for (int i = 0; i < last; ++i) {
      auto* a = static_cast<TTOCItem*>(tocCan->at(i));
      auto* b = static_cast<TTOCItem*>(tocCan->at(i + 1));
      a->getText(textA, sizeof textA);
      b->getText(textB, sizeof textB);
      if (lstrcmp(textA, textB) > 0) {
        tocCan->exchange(hwnd, a, b, 0);
        tabs->exchange(hwnd, a->tab, b->tab, 0);
      }
    }
  }
}

void TAlbum::shuffleObjects(unsigned hwnd, TTOCItem* a, TTOCItem* b) {
  dirty = 1;
  CAN* tabs = group != nullptr ? group->getCan() : nullptr;
  if (tabs == nullptr || a == nullptr || b == nullptr) return;
  tabs->exchange(hwnd, a->tab, b->tab, 1);
}
