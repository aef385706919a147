// TAlbum::merge: another album's tabs and pictures brought into this one. The other album
// is copied first (its tabs and pictures bound to this album's dictionary and picture-file
// manager); then each copied tab either joins this album's tab of the same category name,
// adding the pictures that tab lacks, or, without a match, is handed to the group whole.
// Copied tabs that are not handed over are released here.

#include "album/references.h"
#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "frame/library.h"
#include "merge/dictionary_state.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/meter/meter.h"
#include "resources/texts.h"

namespace {

constexpr int NAME_BUFFER = 128;

// Releases the copied tabs from index `from` on, and the copy container. Tabs handed to the
// group before `from` are not held there any more and stay alive.
void releaseCopy(CAN* copy, int from) {
  if (copy == nullptr) return;
  for (int i = from; i < copy->count(); ++i) delete copy->at(i);
  delete copy;
}

// Whether the group holds the tab: an insert that ran out of memory leaves it outside.
bool heldBy(const TGroup* group, const TTab* tab) {
  const CAN* tabs = group->getCan();
  return tabs != nullptr && tabs->indexOf(tab) >= 0;
}

}  // namespace

int TAlbum::merge(TAlbum* other, unsigned hwnd, TMetrDlg* meter, int insertFlag) {
  // Both albums need their tab group; without one here there is nothing to merge into.
  if (group == nullptr) return 0;
  CAN* otherTabs = other != nullptr && other->group != nullptr ? other->getCurrentTabCan() : nullptr;

  if (meter != nullptr) {
    meter->setTotal(otherTabs != nullptr ? other->getNumberImages() : 0);
    meter->setText(loadText(TXT_MERGING_PICTURES));
  }
  // A dictionary that has already failed ends the merge here: a copy would only be thrown
  // away.
  if (dictionaryFailed(strDict)) return 0;

  CAN* copy = otherTabs != nullptr
                  ? CAN::copyTabs(*otherTabs, hwnd, strDict, bagMngr, nullptr, meter,
                                  CONTAINER_GROWTH)
                  : nullptr;
  if (dictionaryFailed(strDict)) {
    releaseCopy(copy, 0);
    return 0;
  }

  int cancelled = 0;
  if (meter != nullptr) {
    meter->finish();
    cancelled = meter->cancelled();
  }
  if (copy == nullptr) return dictionaryFailed(strDict) ? 0 : 1;
  if (cancelled != 0) {
    releaseCopy(copy, 0);
    return dictionaryFailed(strDict) ? 0 : 1;
  }

  if (meter != nullptr) {
    meter->setTotal(otherTabs->count());
    meter->setText(loadText(TXT_ADDING_TABS));
  }

  // The copy is walked with its own cursor (tabMatch walks the group's). A tab that is done
  // with is released at once; its pointer stays in the copy, which is never read again at
  // that place.
  int handled = 0;
  for (WNDTHING* e = copy->first(); e != nullptr && !dictionaryFailed(strDict);
       e = copy->next()) {
    if (meter != nullptr) {
      if (meter->cancelled() != 0) {
        cancelled = 1;
        break;
      }
      meter->step(1);
    }
    TTab* tab = static_cast<TTab*>(e);
    ++handled;

    TTab* match = tabMatch(tab);
    if (match != nullptr) {
      mergeTab(match->getCan(), tab->getCan(), match, meter);
      delete tab;  // its pictures were copied into the match
      continue;
    }

    bool handedOver;
    if (insertFlag != 0) {
      handedOver = group->insert(tab, nullptr, 0, nullptr) != 0 && heldBy(group, tab);
      if (handedOver) tab->deselect();
      else recordOutOfMemory(strDict);  // an insert without the name test fails on memory only
    } else {
      handedOver = addNewTab(tab, meter, 1) != 0 && heldBy(group, tab);
      if (!handedOver) {
        // Refused as a duplicate category, it stays out of the album; refused otherwise,
        // memory ran out.
        char name[NAME_BUFFER];
        tab->getName(name, NAME_BUFFER);
        if (group->isDupCategory(name) == 0) recordOutOfMemory(strDict);
      }
    }
    TItem* selected = tab->getSelItem();
    if (selected != nullptr) selected->deselect();
    if (!handedOver) {
      if (insertFlag == 0) viewForgetsTab(notebook, *tab);  // addNewTab may have shown it
      delete tab;
    }
  }

  // The tabs the loop did not reach (a cancel or a failure ended it) go with the copy.
  releaseCopy(copy, handled);

  if (meter != nullptr && cancelled == 0) meter->finish();
  return dictionaryFailed(strDict) ? 0 : 1;
}
