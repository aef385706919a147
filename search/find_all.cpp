// Find all: copies of every picture that matches a text, each path text once, gathered into a
// new "Found" tab that replaces the one of the previous search and becomes the current tab.

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "album/references.h"
#include "outside/platform/wait_cursor.h"
#include "frame/library.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/strings.h"
#include "outside/objects/picture_search.h"
#include "resources/texts.h"
#include "search/gathered_paths.h"

using platform::lstrcmp;

namespace {

constexpr int FOUND_NAME_SIZE = 31;  // the previous "Found" tab's name: at most 30 characters

// Appends to `found` a copy of each picture of the group that matches text and whose path
// text no copy has yet, in album order. `unmade` counts the copies left out for want of
// memory.
void gather(TAlbum& album, CAN& tabs, TTab& found, const char* text, int& unmade) {
  CAN& copies = *found.getCan();
  GatheredPaths gathered(copies);
  PictureSearch search(album.strDict, album.bagMngr, text, PictureSearch::When::Now);
  char path[PATH_TEXT_SIZE];
  for (WNDTHING* t = tabs.first(); t != nullptr; t = tabs.next()) {
    CAN* pictures = static_cast<TTab*>(t)->getCan();
    if (pictures == nullptr) continue;
    for (WNDTHING* p = pictures->first(); p != nullptr; p = pictures->next()) {
      auto* picture = static_cast<TItem*>(p);
      if (!search.matches(*picture)) continue;
      std::size_t length = static_cast<std::size_t>(picture->getPath(path, sizeof path));
      GatheredPaths::Probe probe;
      if (gathered.contains(path, length, &probe)) continue;
      TItem* copy = TItem::copy(album.hWnd, *picture, album.strDict, album.bagMngr, &found);
      if (copy == nullptr) {  // left out of the result; the search goes on
        ++unmade;
        continue;
      }
      if (copies.append(copy) == 0) {
        delete copy;
        ++unmade;
        continue;
      }
      // A copy bound to the album's own dictionary and manager has the picture's path text;
      // one made from another album's texts is read again.
      if (copy->dict() != picture->dict() || copy->bag() != picture->bag()) {
        length = static_cast<std::size_t>(copy->getPath(path, sizeof path));
        gathered.contains(path, length, &probe);
      }
      gathered.add(probe);
    }
  }
}

}  // namespace

int TAlbum::findAll(unsigned hwnd, const char* text) { return findAll(hwnd, text, nullptr); }

int TAlbum::findAll(unsigned hwnd, const char* text, int* unmade) {
  WaitCursor wait;
  int ignored = 0;
  int& leftOut = unmade != nullptr ? *unmade : ignored;
  leftOut = 0;
  if (text == nullptr || group == nullptr || group->getCan() == nullptr) return 0;
  TTab* tab = TTab::create(hwnd, loadText(TXT_FOUND), strDict, bagMngr);
  if (tab == nullptr || tab->getCan() == nullptr) {
    delete tab;
    leftOut = -1;
    return 0;
  }
  CAN* previousFoundCan = foundCan;
  foundCan = tab->getCan();
  gather(*this, *group->getCan(), *tab, text, leftOut);
  int count = foundCan->count();
  // The new tab goes into the group before the previous result leaves it, so that a tab the
  // group cannot take leaves the album as it was. Both tabs are placed last, so the order of
  // the group comes out the same either way.
  if (count == 0 || group->insert(tab, nullptr, 0, nullptr) == 0) {
    delete tab;  // nothing refers to it: it never entered the group or the view
    foundCan = previousFoundCan;
    if (count > 0) leftOut += count;  // the group had no room: none of them is kept
    return 0;
  }
  TTab* replaced = nullptr;
  if (foundTab != nullptr && holdsTab(group, foundTab)) {
    char name[FOUND_NAME_SIZE];
    foundTab->getName(name, sizeof name);
    if (lstrcmp(name, loadText(TXT_FOUND)) == 0) {
      if (liesIn(curItem, foundTab)) curItem = nullptr;
      viewForgetsTab(notebook, *foundTab);  // its copies go now, the tab below
      if (CAN* old = foundTab->getCan()) old->flush();
      group->remove(foundTab);
      replaced = foundTab;
    }
  }
  foundTab = tab;
  if (curTab != nullptr) curTab->deselect();
  curTab = tab;
  if (notebook != nullptr) {
    notebook->setTab(tab, 0);
    notebook->showTab(tab);
    notebook->addTab(tab, 0);
  }
  if (curItem == nullptr) {
    curItem = static_cast<TItem*>(foundCan->at(0));
    if (notebook != nullptr) notebook->setItem(curItem);
  }
  createTOC(hWnd);
  // The replaced tab is out of the group, the view and the rebuilt table of contents: nothing
  // refers to it any more.
  delete replaced;
  return count;
}
