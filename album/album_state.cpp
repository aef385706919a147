// TAlbum: the small state operations (current tab and picture, counts, modified flag,
// resources, the file).

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"

// The stream object is kept; the destructor closes it again before deleting it.
void TAlbum::closeFile() {
  if (stream != nullptr) stream->close();
}

TItem* TAlbum::getCurrentItem() const { return curItem; }
void TAlbum::setCurrentItem(TItem* item) { curItem = item; }
TTab* TAlbum::getCurrentTab() const { return curTab; }
void TAlbum::setCurrentTab(TTab* tab) { curTab = tab; }

CAN* TAlbum::getCurrentItemCan() const { return curTab != nullptr ? curTab->getCan() : nullptr; }
CAN* TAlbum::getCurrentTabCan() const { return group != nullptr ? group->getCan() : nullptr; }
CAN* TAlbum::getTOCCan() const { return tocCan; }

// A null tab matches no element, so the group's walk runs to its end and gives the total.
int TAlbum::getNumberImages() const {
  return group != nullptr ? group->getNumberItems(nullptr) : 0;
}

// The one-based number of the current tab's first picture: with 3 and 4 pictures in the tabs
// before it, 3 + 4 + 1 = 8. An empty current tab still gets such a number; 0 means there is no
// current tab or it has no container.
int TAlbum::getImageNumber() const {
  if (curTab == nullptr || curTab->getCan() == nullptr) return 0;
  return (group != nullptr ? group->getNumberItems(curTab) : 0) + 1;
}

void TAlbum::modified(int value) { dirty = value; }
int TAlbum::isModified() const { return dirty; }
TStrDict* TAlbum::getPStrDict() const { return strDict; }
TBagMngr* TAlbum::getPBagMngr() const { return bagMngr; }

void TAlbum::tabModified(TTab* tab) {
  // A changed "Found" tab is the user's now: the next find-all makes a new one.
  if (tab != nullptr && tab == foundTab) foundTab = nullptr;
}

void TAlbum::freeResources() {
  if (group != nullptr) group->freeResources();
  if (strDict != nullptr) strDict->freeResources();
}

// Reaches the dictionary only; unlike freeResources, it leaves the group's pictures alone.
void TAlbum::relaxResources() {
  if (strDict != nullptr) strDict->relaxResources();
}
