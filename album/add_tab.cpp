// Adding category tabs: a new tab at the end of the album, or a tab put at the place of a
// target picture or entry; and the category name test.

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "album/references.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"

namespace {

constexpr int TOC_NAME_SIZE = 81;  // tab names for entries are read with at most 80 characters

// The table-of-contents entry that stands for tab. NULL when it cannot be made.
TTOCItem* makeEntry(const TAlbum& album, TTab* tab) {
  char name[TOC_NAME_SIZE];
  tab->getName(name, sizeof name);
  CAN* pictures = tab->getCan();
  int count = pictures != nullptr ? pictures->count() : 0;
  return TTOCItem::create(album.hWnd, name, count, tab, album.strDict, album.bagMngr);
}

// The entry of the table of contents that stands for the first tab after `tab` in the group
// that has one; NULL when none does (the new entry then goes last).
WNDTHING* entryFollowing(CAN& tabs, CAN& toc, TTab* tab) {
  for (WNDTHING* next = tabs.after(tab); next != nullptr; next = tabs.after(next)) {
    for (int i = 0; i < toc.count(); ++i) {
      auto* entry = static_cast<TTOCItem*>(toc.at(i));
      if (entry->type() == TYPE_ENTRY && entry->tab == next) return entry;
    }
  }
  return nullptr;
}

}  // namespace

int TAlbum::addNewTab(TTab* tab, TMetrDlg* meter, int showFlag) {
  // A tab the group already holds would be owned twice; a refused tab stays the caller's.
  if (tab == nullptr || group == nullptr || holdsTab(group, tab)) return 0;
  if (group->insert(tab, nullptr, 1, meter) == 0) return 0;
  dirty = 1;
  TTOCItem* entry = makeEntry(*this, tab);
  if (entry != nullptr) {
    // An entry with nowhere to go is released: the table is rebuilt from the group anyway.
    if (tocCan == nullptr || tocCan->append(entry) == 0) delete entry;
  }
  if (notebook != nullptr) notebook->addTab(tab, showFlag);
  tab->deselect();
  if (showFlag == 0 && notebook != nullptr) notebook->showTab(tab);
  return 1;
}

int TAlbum::addTab(TTab* tab, TItem* target, int checkDup) {
  if (tab == nullptr || group == nullptr || holdsTab(group, tab)) return 0;
  TTab* reference = target != nullptr ? target->owner() : nullptr;
  if (group->insert(tab, reference, checkDup, nullptr) == 0) return 0;
  dirty = 1;
  TTOCItem* entry = makeEntry(*this, tab);
  if (entry != nullptr) {
    if (notebook != nullptr) {
      // The view places the entry in the table of contents (and releases one it cannot place).
      notebook->addObject(entry);
    } else {
      // Without a view the album places it, at its tab's place, as the view would.
      CAN* tabs = group->getCan();
      WNDTHING* before =
          tocCan != nullptr && tabs != nullptr ? entryFollowing(*tabs, *tocCan, tab) : nullptr;
      if (tocCan == nullptr || tocCan->insert(entry, before) == 0) delete entry;
    }
  }
  if (target != nullptr) target->deselect();
  return 1;
}

int TAlbum::isDupCategory(const char* name) {
  if (group == nullptr || name == nullptr) return 0;
  return group->isDupCategory(name);
}
