// Find next: the next picture after a starting point, in album order, that matches a text,
// wrapping round to the first tab; it becomes the current picture and its tab's selected one.

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "outside/platform/wait_cursor.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

namespace {

// The first picture of `pictures` from `from` on (along CAN::after) that matches text.
TItem* firstMatchFrom(CAN& pictures, WNDTHING* from, const char* text) {
  for (WNDTHING* p = from; p != nullptr; p = pictures.after(p))
    if (static_cast<TItem*>(p)->matches(text) != 0) return static_cast<TItem*>(p);
  return nullptr;
}

// The first picture of the tab that matches text, walked with the container's cursor.
TItem* firstMatchIn(TTab& tab, const char* text) {
  CAN* pictures = tab.getCan();
  if (pictures == nullptr) return nullptr;
  for (WNDTHING* p = pictures->first(); p != nullptr; p = pictures->next())
    if (static_cast<TItem*>(p)->matches(text) != 0) return static_cast<TItem*>(p);
  return nullptr;
}

}  // namespace

int TAlbum::findNext(TTab*, TItem*, TItem* start, TTab* startTab, const char* text) {
  WaitCursor wait;
  CAN* tabs = group != nullptr ? group->getCan() : nullptr;
  if (tabs == nullptr || text == nullptr) return 0;
  TTab* tab = nullptr;
  TItem* match = nullptr;
  if (startTab != nullptr) {
    // The rest of the starting tab: after the starting picture, or from its first picture.
    tab = start != nullptr ? start->owner() : startTab;
    CAN* pictures = tab != nullptr ? tab->getCan() : nullptr;
    if (pictures != nullptr) {
      WNDTHING* first = start != nullptr ? pictures->after(start) : pictures->at(0);
      match = firstMatchFrom(*pictures, first, text);
    }
    // The tabs that follow it, up to the last.
    WNDTHING* t = tab != nullptr ? tabs->after(tab) : nullptr;
    while (match == nullptr && t != nullptr) {
      tab = static_cast<TTab*>(t);
      match = firstMatchIn(*tab, text);
      if (match == nullptr) t = tabs->after(t);
    }
  }
  // Round again from the first tab: the whole album once.
  if (match == nullptr) {
    for (WNDTHING* t = tabs->first(); t != nullptr; t = tabs->next()) {
      tab = static_cast<TTab*>(t);
      match = firstMatchIn(*tab, text);
      if (match != nullptr) break;
    }
  }
  if (match == nullptr) return 0;
  curTab = tab;
  curItem = match;
  tab->setSelItem(match);
  return 1;
}
