// TAlbum::mergeTab: the pictures of a source container that a tab does not hold yet, copied
// into the tab. A source picture is compared, by key, with the pictures the tab held before
// the call only; the keys of those are put in a KeySet once, so a merge takes time in
// proportion to the two containers, not to their product. Only a picture of equal key is
// looked at further (samePicture): its path, and where the paths differ, the two files.

#include "vellumoire/album.h"
#include "merge/dictionary_state.h"
#include "merge/key_set.h"
#include "merge/same_picture.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "outside/platform/cursor.h"

using platform::HCURSOR;
using platform::IDC_WAIT;
using platform::LoadCursor;
using platform::SetCursor;

namespace {

// Without a KeySet (its memory ran out): the first n pictures of the target, one by one.
bool walkFinds(const CAN& target, int n, const TItem& picture, TStrDict* dict) {
  for (int i = 0; i < n; ++i) {
    WNDTHING* e = target.at(i);
    if (e == nullptr) return false;
    const TItem& held = *static_cast<const TItem*>(e);
    if (held.key() == picture.key() && samePicture(held, picture, dict)) return true;
  }
  return false;
}

}  // namespace

int TAlbum::mergeTab(CAN* target, CAN* source, TTab* tab, TMetrDlg* meter) {
  if (target == nullptr || source == nullptr) return dictionaryFailed(strDict) ? 0 : 1;

  bool waiting = meter == nullptr;
  HCURSOR previous = waiting ? SetCursor(LoadCursor(0, IDC_WAIT)) : 0;

  // Copies go to the end, so the first n pictures stay those the tab held before.
  const int n = target->count();
  KeySet keys;
  const bool indexed = n > 0 && keys.build(*target, n);

  for (WNDTHING* e = source->first(); e != nullptr && !dictionaryFailed(strDict);
       e = source->next()) {
    const TItem& picture = *static_cast<const TItem*>(e);
    // A dictionary that has failed ends any comparison, which then finds nothing.
    bool present = false;
    if (n > 0 && !dictionaryFailed(strDict))
      present = indexed ? keys.anyWithKey(picture.key(),
                                          [&](int i) {
                                            return samePicture(
                                                *static_cast<const TItem*>(target->at(i)),
                                                picture, strDict);
                                          })
                        : walkFinds(*target, n, picture, strDict);
    if (present) continue;

    TItem* copy = TItem::copy(hWnd, picture, strDict, bagMngr, tab);
    if (copy == nullptr) {
      // Only memory can refuse a copy: the merge stops here rather than lose the picture
      // silently.
      recordOutOfMemory(strDict);
      continue;
    }
    if (target->append(copy) == 0) {
      delete copy;
      recordOutOfMemory(strDict);
      continue;
    }
    copy->deselect();
  }

  if (waiting) SetCursor(previous);
  return dictionaryFailed(strDict) ? 0 : 1;
}
