// TAlbum: the table of contents, one entry per tab in the group's order.

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "outside/platform/guard.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"

void TAlbum::createTOC(unsigned window) {
  guardedVoid([&] {
    if (tocCan != nullptr) {
      tocCan->flush();
      delete tocCan;
      tocCan = nullptr;
    }
    tocCan = CAN::create(CONTAINER_GROWTH);
    if (tocCan == nullptr || group == nullptr) return;
    CAN* tabs = group->getCan();
    if (tabs == nullptr) return;
    char name[TAB_NAME_MAX + 2];  // tab names are read with at most 80 characters
    for (WNDTHING* e = tabs->first(); e != nullptr; e = tabs->next()) {
      if (e->type() != TYPE_TAB) continue;
      TTab* tab = static_cast<TTab*>(e);
      e->getName(name, static_cast<int>(sizeof name));
      int count = tab->getCan() != nullptr ? tab->getCan()->count() : 0;
      // An entry that cannot be made is left out; the walk goes on.
      TTOCItem* entry = TTOCItem::create(window, name, count, tab, strDict, bagMngr);
      if (entry == nullptr) continue;
      if (tocCan->append(entry) == 0) delete entry;
    }
  });
}
