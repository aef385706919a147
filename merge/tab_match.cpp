// TAlbum::tabMatch: the album's tab of the same category name, letter case aside.

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/strings.h"

using platform::AnsiUpper;
using platform::lstrcmp;

namespace {
constexpr int NAME_BUFFER = 80;
}

TTab* TAlbum::tabMatch(TTab* tab) {
  if (tab == nullptr || group == nullptr) return nullptr;
  char wanted[NAME_BUFFER];
  tab->getName(wanted, NAME_BUFFER);
  AnsiUpper(wanted);

  CAN* tabs = group->getCan();
  if (tabs == nullptr) return nullptr;

  // The group container's own cursor: the caller is not walking it.
  char name[NAME_BUFFER];
  for (WNDTHING* e = tabs->first(); e != nullptr; e = tabs->next()) {
    e->getName(name, NAME_BUFFER);
    AnsiUpper(name);
    if (lstrcmp(wanted, name) == 0) return static_cast<TTab*>(e);
  }
  return nullptr;
}
