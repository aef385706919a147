#pragma once
// Small questions the editing and search operations ask before they take a tab or picture out
// of the album or destroy it.

#include "vellumoire/group.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

// True when tab is one of the group's tabs.
inline bool holdsTab(const TGroup* group, const TTab* tab) {
  CAN* tabs = group != nullptr ? group->getCan() : nullptr;
  return tab != nullptr && tabs != nullptr && tabs->indexOf(tab) >= 0;
}

// True when picture lies in tab.
inline bool liesIn(const TItem* picture, const TTab* tab) {
  return picture != nullptr && tab != nullptr && picture->owner() == tab;
}

// Before a tab and its pictures are destroyed, the view lets go of every reference to them.
inline void viewForgetsTab(NOTEBOOK* view, TTab& tab) {
  if (view != nullptr) view->forgetTab(&tab);
}
