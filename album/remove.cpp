// Removing a tab, a tab through its table-of-contents entry, or a picture. What is destroyed
// here is first taken out of every place that refers to it: the group, the table of contents,
// the tab's container, the album's current picture and "Found" reference, and whatever the
// view holds of it.

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "album/references.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"

namespace {

// The first entry of the table of contents that stands for tab, or NULL.
TTOCItem* entryOf(CAN& toc, const TTab* tab) {
  for (WNDTHING* e = toc.first(); e != nullptr; e = toc.next()) {
    auto* entry = static_cast<TTOCItem*>(e);
    if (entry->type() == TYPE_ENTRY && entry->tab == tab) return entry;
  }
  return nullptr;
}

// Takes the entries that stand for tab out of the table of contents and destroys them: the
// view no longer shows them, and they would refer to a destroyed tab.
void dropEntriesOf(CAN* toc, const TTab* tab) {
  if (toc == nullptr) return;
  while (TTOCItem* entry = entryOf(*toc, tab)) {
    toc->detach(entry);
    delete entry;
  }
}

}  // namespace

TTab* TAlbum::removeTab(TTab* tab) {
  if (tab == nullptr) return nullptr;
  // A tab that is not one of the album's is not the album's to destroy.
  if (!holdsTab(group, tab)) return curTab;
  dirty = 1;
  if (liesIn(curItem, tab)) curItem = nullptr;
  curTab = static_cast<TTab*>(group->remove(tab));
  if (notebook != nullptr) notebook->setTabs(group->getCan());
  if (curItem == nullptr) {
    CAN* pictures = curTab != nullptr ? curTab->getCan() : nullptr;
    if (pictures != nullptr) curItem = static_cast<TItem*>(pictures->first());
    if (notebook != nullptr) notebook->setItem(curItem);
  }
  if (notebook != nullptr) {
    notebook->setTab(curTab, 0);
    notebook->showTab(curTab);
  }
  if (foundTab == tab) foundTab = nullptr;
  if (foundCan != nullptr && foundCan == tab->getCan()) foundCan = nullptr;
  dropEntriesOf(tocCan, tab);
  viewForgetsTab(notebook, *tab);
  delete tab;
  return curTab;
}

int TAlbum::removeItem(unsigned hwnd, TItem* object, int removeHow) {
  dirty = 1;
  if (object == nullptr) return 0;
  TTab* ownerTab = object->owner();
  if (object->type() == TYPE_ENTRY) {
    // A tab that is not one of the album's is left alone.
    if (!holdsTab(group, ownerTab)) return 1;
    group->invalidate(hwnd, 1, ownerTab->id);
    if (liesIn(curItem, ownerTab)) curItem = nullptr;
    group->remove(ownerTab);
    if (curTab == ownerTab) curTab = nullptr;
    if (foundTab == ownerTab) foundTab = nullptr;
    if (foundCan != nullptr && foundCan == ownerTab->getCan()) foundCan = nullptr;
    // The view takes the entry out of the table of contents and destroys it; `object` may be
    // gone from here on. Whatever entry of the tab is left (no view, or the view kept it) is
    // taken out and destroyed here.
    if (notebook != nullptr) notebook->removeObject(tocCan, 0, ownerTab->getCan());
    dropEntriesOf(tocCan, ownerTab);
    viewForgetsTab(notebook, *ownerTab);
    delete ownerTab;
    return 1;
  }
  curItem = nullptr;
  CAN* pictures = ownerTab != nullptr ? ownerTab->getCan() : nullptr;
  if (notebook != nullptr && pictures != nullptr) {
    // The view takes out its selected picture: make that the one being removed.
    if (notebook->selected() != object) notebook->select(object);
    notebook->removeObject(pictures, 1, nullptr);
    if (notebook->selected() == object) notebook->select(nullptr);
  }
  // Out of its tab before it is destroyed, whatever the view did.
  if (pictures != nullptr && pictures->indexOf(object) >= 0) pictures->detach(object);
  if (ownerTab != nullptr && ownerTab->getSelItem() == object) ownerTab->setSelItem(nullptr);
  object->onRemove(removeHow);
  if (notebook != nullptr) notebook->forgetItem(object);
  delete object;
  return 0;
}
