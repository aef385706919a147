// The headless NOTEBOOK: it draws nothing, but keeps what it shows and does the model work the
// album relies on: placing new pictures and table-of-contents entries, taking removed ones
// out. It never keeps what the album destroys: the album calls forgetTab or forgetItem first,
// and the application calls reset() or setDocument(NULL) before it destroys an album the view
// shows. What it holds it only compares, never reads.

#include "vellumoire/notebook/notebook.h"

#include <new>

#include "outside/platform/guard.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"

NOTEBOOK::NOTEBOOK() = default;

NOTEBOOK::~NOTEBOOK() { releaseUnplaced(); }

void NOTEBOOK::releaseUnplaced() {
  std::vector<TItem*> gone;
  gone.swap(unplaced_);
  for (TItem* object : gone) delete object;
}

NotebookDocument::~NotebookDocument() = default;

void NOTEBOOK::setDocument(NotebookDocument* document) {
  if (document == nullptr) reset();
  document_ = document;
}

void NOTEBOOK::reset() {
  shownTab_ = nullptr;
  item_ = nullptr;
  selected_ = nullptr;
  tabs_ = nullptr;
  releaseUnplaced();
}

void NOTEBOOK::addTab(TTab*, int) {}

void NOTEBOOK::showTab(TTab* tab) { shownTab_ = tab; }

void NOTEBOOK::setTab(TTab* tab, int) { shownTab_ = tab; }

void NOTEBOOK::setTabs(CAN* groupCan) {
  tabs_ = groupCan;
  // A tab that left the set is no longer shown.
  if (shownTab_ != nullptr && (groupCan == nullptr || groupCan->indexOf(shownTab_) < 0))
    forget(shownTab_->getCan());
}

void NOTEBOOK::setItem(TItem* item) { item_ = item; }

void NOTEBOOK::showItem(TItem* item) { item_ = item; }

namespace {

// The view keeps an object it could not place; when even that fails, it releases it at once.
void keep(std::vector<TItem*>& unplaced, TItem* object) {
  if (!guarded(false, [&] {
        unplaced.push_back(object);
        return true;
      }))
    delete object;
}

}  // namespace

void NOTEBOOK::addObject(TItem* object) {
  if (object == nullptr) return;
  if (object->type() == TYPE_ENTRY) {
    TTOCItem* entry = static_cast<TTOCItem*>(object);
    CAN* toc = document_ == nullptr ? nullptr : document_->notebookTOC();
    if (toc == nullptr) {
      keep(unplaced_, entry);
      return;
    }
    // The entry goes before the first entry whose tab comes after its own in the group.
    CAN* tabs = document_->notebookTabs();
    int place = tabs == nullptr ? -1 : tabs->indexOf(entry->tab);
    WNDTHING* before = nullptr;
    if (place >= 0) {
      for (int i = 0; i < toc->count(); ++i) {
        WNDTHING* e = toc->at(i);
        if (e->type() != TYPE_ENTRY) continue;
        TTOCItem* other = static_cast<TTOCItem*>(e);
        int at = tabs->indexOf(other->tab);
        if (at > place) {
          before = other;
          break;
        }
      }
    }
    if (!toc->insert(entry, before)) keep(unplaced_, entry);
    return;
  }
  TTab* tab = shownTab_ != nullptr ? shownTab_ : object->owner();
  CAN* can = tab == nullptr ? nullptr : tab->getCan();
  if (can != nullptr && can->append(object)) {
    object->setOwner(tab);
    return;
  }
  object->setOwner(nullptr);
  keep(unplaced_, object);
}

// Nothing the view keeps may point into a tab whose pictures `goneCan` held. The pictures the
// view holds are only looked for in goneCan (still whole), never read: one may be gone.
void NOTEBOOK::forget(CAN* goneCan) {
  if (goneCan == nullptr) return;
  if (shownTab_ != nullptr && shownTab_->getCan() == goneCan) shownTab_ = nullptr;
  if (item_ != nullptr && goneCan->indexOf(item_) >= 0) item_ = nullptr;
  if (selected_ != nullptr && goneCan->indexOf(selected_) >= 0) selected_ = nullptr;
}

void NOTEBOOK::forgetTab(TTab* tab) {
  if (tab == nullptr) return;
  if (shownTab_ == tab) shownTab_ = nullptr;
  forget(tab->getCan());
}

void NOTEBOOK::forgetItem(TItem* item) {
  if (item == nullptr) return;
  if (item_ == item) item_ = nullptr;
  if (selected_ == item) selected_ = nullptr;
}

void NOTEBOOK::removeObject(CAN* can, int isPicture, CAN* goneCan) {
  if (isPicture != 0) {
    // The selected picture is being removed: it leaves the container, and the view. The
    // album no longer has a current picture either, so neither has the view.
    if (selected_ != nullptr && can != nullptr) can->detach(selected_);
    selected_ = nullptr;
    item_ = nullptr;
    return;
  }
  // A tab is being removed through its entry.
  if (can != nullptr && goneCan != nullptr) {
    for (int i = 0; i < can->count(); ++i) {
      WNDTHING* e = can->at(i);
      if (e == nullptr || e->type() != TYPE_ENTRY) continue;
      TTOCItem* entry = static_cast<TTOCItem*>(e);
      if (entry->tab != nullptr && entry->tab->getCan() == goneCan) {
        can->detach(entry);
        delete entry;
        break;
      }
    }
  }
  forget(goneCan);
}
