// Find next: the next picture after a starting point, in album order, that matches a text,
// wrapping round to the first tab; it becomes the current picture and its tab's selected one.

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "outside/platform/wait_cursor.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "outside/objects/picture_search.h"

namespace {

// The first picture of `pictures` from `from` on (along CAN::after) that matches text.
TItem* firstMatchFrom(CAN& pictures, WNDTHING* from, PictureSearch& search) {
  for (WNDTHING* p = from; p != nullptr; p = pictures.after(p))
    if (search.matches(*static_cast<TItem*>(p))) return static_cast<TItem*>(p);
  return nullptr;
}

// The first picture of the tab that matches text, in the container's order (read straight
// from the container: nothing changes it during a search, and its cursor is left alone).
TItem* firstMatchIn(TTab& tab, PictureSearch& search) {
  CAN* pictures = tab.getCan();
  if (pictures == nullptr) return nullptr;
  for (WNDTHING* p : pictures->elements())
    if (search.matches(*static_cast<TItem*>(p))) return static_cast<TItem*>(p);
  return nullptr;
}

// The first picture of the tab before `stop` (all of them when stop is NULL) that matches.
TItem* firstMatchBefore(TTab& tab, const WNDTHING* stop, PictureSearch& search) {
  CAN* pictures = tab.getCan();
  if (pictures == nullptr) return nullptr;
  for (WNDTHING* p : pictures->elements()) {
    if (p == stop) break;
    if (search.matches(*static_cast<TItem*>(p))) return static_cast<TItem*>(p);
  }
  return nullptr;
}

}  // namespace

int TAlbum::findNext(TTab*, TItem*, TItem* start, TTab* startTab, const char* text) {
  WaitCursor wait;
  CAN* tabs = group != nullptr ? group->getCan() : nullptr;
  if (tabs == nullptr || text == nullptr) return 0;
  PictureSearch search(strDict, bagMngr, text, PictureSearch::When::AfterFew);
  TTab* tab = nullptr;
  TItem* match = nullptr;
  // Where the first pass began, when it began at a tab of the group: it has tested every
  // picture from there to the end of the album, and a picture's answer does not change
  // within one call, so the round from the first tab stops there.
  TTab* passTab = nullptr;
  WNDTHING* passStart = nullptr;  // NULL: the pass tested none of passTab's pictures
  if (startTab != nullptr) {
    // The rest of the starting tab: after the starting picture, or from its first picture.
    tab = start != nullptr ? start->owner() : startTab;
    CAN* pictures = tab != nullptr ? tab->getCan() : nullptr;
    if (pictures != nullptr) {
      WNDTHING* first = start != nullptr ? pictures->after(start) : pictures->at(0);
      match = firstMatchFrom(*pictures, first, search);
      passStart = first;
    }
    if (tab != nullptr && tabs->indexOf(tab) >= 0) passTab = tab;
    // The tabs that follow it, up to the last.
    WNDTHING* t = tab != nullptr ? tabs->after(tab) : nullptr;
    while (match == nullptr && t != nullptr) {
      tab = static_cast<TTab*>(t);
      match = firstMatchIn(*tab, search);
      if (match == nullptr) t = tabs->after(t);
    }
  }
  // Round again from the first tab: the whole album once, or up to where the first pass
  // began (the starting picture itself included).
  if (match == nullptr) {
    for (WNDTHING* t = tabs->first(); t != nullptr; t = tabs->next()) {
      tab = static_cast<TTab*>(t);
      if (tab == passTab) {
        match = firstMatchBefore(*tab, passStart, search);
        break;
      }
      match = firstMatchIn(*tab, search);
      if (match != nullptr) break;
    }
  }
  if (match == nullptr) return 0;
  curTab = tab;
  curItem = match;
  tab->setSelItem(match);
  return 1;
}
