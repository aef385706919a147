// A copy of an album for printing it on another thread: its name and its tabs with their
// pictures, in a dictionary and picture-file manager of its own.

#include <memory>
#include <new>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "outside/platform/guard.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "outside/objects/strdict.h"

TAlbum* TAlbum::copyForPrint(NOTEBOOK* view) const {
  return guarded(static_cast<TAlbum*>(nullptr), [&]() -> TAlbum* {
    std::unique_ptr<TAlbum> copy(new (std::nothrow) TAlbum(view, fileName));
    if (copy == nullptr) return nullptr;
    int ok = 0;
    copy->strDict = TStrDict::create(&ok, 0);
    if (ok == 0 || copy->strDict == nullptr) return nullptr;
    copy->bagMngr = TBagMngr::create(copy.get(), copy->strDict);
    if (copy->bagMngr == nullptr) return nullptr;
    copy->group = new (std::nothrow) TGroup("", 0, nullptr, 0);
    if (copy->group == nullptr || copy->group->getCan() == nullptr) return nullptr;
    CAN* tabs = getCurrentTabCan();
    if (tabs == nullptr) return copy.release();
    std::unique_ptr<CAN> copied(
        CAN::copyTabs(*tabs, 0, copy->strDict, copy->bagMngr, nullptr, nullptr, CONTAINER_GROWTH));
    if (copied == nullptr) return nullptr;
    // A tab or picture left out (memory ran out) would print another album: none is made.
    if (copy->strDict->failed() != 0 || copied->count() != tabs->count() ||
        copy->group->getCan()->appendAll(copied->elements().data(), copied->count()) == 0) {
      copied->flush();
      return nullptr;
    }
    return copy.release();
  });
}
