/*
 * Runs a library call, or a short chain of them, for each table row and boils the effect down to
 * an Outcome: a flag that a failure was reported and a short text of the result. The failure loops
 * bring the World to the row's Needs, arm the fault, call act and, unless the flag is set, hold
 * text, album and files to a run without a fault. The helpers in ops format into fixed buffers, so
 * that a fault strikes the operation and not its bookkeeping. New objects are deleted by the row
 * itself when the album does not take them.
 */
#pragma once
// The table of every exported operation of TAlbum and TGroup and the two batch entry points,
// each as one run on the fixture. The fault loops walk all of them.

#include <functional>
#include <string>
#include <vector>

#include "vellumoire/objects/stream.h"
#include "vellumoire/objects/tocitem.h"
#include "vellumoire/meter/meter.h"
#include "vellumoire/printer/pdf_printer.h"
#include "tests/reliability/world.h"

namespace reliability {

// The rows fill this by position, so the order of the fields matters: a row ending in "true" sets
// saves alone, one ending in "true, true" sets steps as well, and one ending with its function
// leaves both false.
struct Operation {
  const char* name;
  // The state World::prepare sets up before the fault is armed, so the setup's own allocations and
  // file calls are not among the points walked.
  Needs needs;
  // Called with the fault armed, and again for each failure point with a new World, so it must
  // take its state from the World and keep none between calls.
  std::function<Outcome(World&)> act;
  bool saves = false;  // writes an album file: it takes part in the crash loop
  // Commits in several saves (the batch merge saves its target after each source): between
  // the old and the new file, the target may also be a complete album of an earlier step.
  bool steps = false;
};

namespace ops {

// Nothing here may allocate while a fault is armed.
// A result made of several values, formatted without allocating.
template <typename... Args>
Outcome said(bool reported, const char* format, Args... args) {
  // For example, said(r == 0, "%d", r) with r = 1 gives an unreported "1", which must equal the
  // text of the run without a fault; with r = 0 it gives a reported "0", whose text is not
  // compared.
  Outcome o(reported, "");
  // A text longer than the buffer is cut, but in the run without a fault just the same, so the two
  // still compare equal.
  std::snprintf(o.result, sizeof o.result, format, args...);
  return o;
}

// A status: reported when it differs from `ok`.
inline Outcome status(int st, int ok = ALBUM_OK) { return said(st != ok, "%d", st); }

// An operation without a result: it reports nothing; what it did shows in the album.
inline Outcome quiet(World& w) { return {w.dictionaryFailed(), ""}; }

// The check covers an album without a tab collection; the album itself must not be null, and i
// goes to at() unchecked. The rows take index 1 of album A for the tab Snow.
inline TTab* tabAt(TAlbum* album, int i) {
  CAN* tabs = album->getCurrentTabCan();
  return tabs ? static_cast<TTab*>(tabs->at(i)) : nullptr;
}

// Accepts a null tab, so it can be wrapped directly around tabAt without a check in between.
inline TItem* pictureAt(TTab* tab, int i) {
  return tab && tab->getCan() ? static_cast<TItem*>(tab->getCan()->at(i)) : nullptr;
}

inline TTOCItem* entryAt(TAlbum* album, int i) {
  CAN* toc = album->getTOCCan();
  return toc ? static_cast<TTOCItem*>(toc->at(i)) : nullptr;
}

// The name of a tab or picture, in a buffer of the caller's (no allocation).
struct Name {
  // The text lives as long as the Name. A temporary one lasts to the end of the full expression,
  // which is long enough for said to format it or for an Outcome to be made from it.
  explicit Name(const WNDTHING* thing) {
    // A null object is a normal result, such as no current item, and gets a text of its own that
    // can be compared.
    if (thing == nullptr)
      std::snprintf(text, sizeof text, "NULL");
    else
      thing->getName(text, sizeof text);
  }
  char text[96];
};

// A new tab for the album, or NULL (an allocation failed).
inline TTab* newTab(World& w, const char* title) {
  // The tab uses the album's own dictionary and picture-file manager. It belongs to the caller
  // until the album or group takes it, so the rows delete it when the insertion returns 0.
  return TTab::create(w.album->hWnd, title, w.album->getPStrDict(), w.album->getPBagMngr());
}


}  // namespace ops

inline const std::vector<Operation>& albumOperations() {
  using namespace ops;
  static const std::vector<Operation> list = {
      // Opening.
      {"TAlbum+initialize", Needs::Files,
       [](World& w) {
         // Stored in the World at once, so that the loop can describe and close the album
         // whichever way the row returns.
         w.album = new (std::nothrow) TAlbum(&w.view, w.a.c_str());
         if (w.album == nullptr) return Outcome{true, "NULL"};
         w.view.setDocument(w.album);
         return status(w.album->initialize(1, 0, 0));
       }},
      {"initialize (no such file)", Needs::Files,
       [](World& w) {
         w.album = new (std::nothrow) TAlbum(&w.view, w.c.c_str());
         if (w.album == nullptr) return Outcome{true, "NULL"};
         w.view.setDocument(w.album);
         // Failing to open is the correct answer here: ALBUM_CANNOT_OPEN is unreported, and a
         // different status, even ALBUM_OK, counts as a report.
         return status(w.album->initialize(1, 0, 0), ALBUM_CANNOT_OPEN);
       }},
      {"read (merge mode)", Needs::Files,
       [](World& w) {
         w.album = new (std::nothrow) TAlbum(nullptr, w.a.c_str());
         if (w.album == nullptr) return Outcome{true, "NULL"};
         return status(w.album->read(w.a.c_str(), 0, 0, 1));
       }},
      {"readHeader", Needs::MergeA,
       [](World& w) {
         IStream s;
         s.open(w.a.c_str(), 0x20);
         return status(w.album->readHeader(s, 0));
       }},
      {"writeHeader", Needs::MergeA,
       [](World& w) {
         IStream s;
         // Writes to C.ALB, which is absent before the run, so album A stays untouched. When the
         // run reports a failure, expectOldOrNew accepts an empty C.ALB.
         s.open(w.c.c_str(), 0x1021);
         int r = w.album->writeHeader(s);
         s.close();
         return said(r != 0 || s.openFailed() != 0, "%d", r);
       }},
      {"initHeader", Needs::MergeA, [](World& w) { w.album->initHeader(); return quiet(w); }},
      // State and table of contents.
      {"closeFile", Needs::OpenA, [](World& w) { w.album->closeFile(); return quiet(w); }},
      {"createTOC", Needs::OpenA, [](World& w) { w.album->createTOC(1); return quiet(w); }},
      {"getters", Needs::OpenA,
       [](World& w) {
         TAlbum& a = *w.album;
         // With the flag fixed at false a fault has no excuse: the text must match in every run. A
         // missing collection gives -1, to tell it from an empty one, and the last two values show
         // only whether the pointers are set, since addresses could differ between runs.
         return said(false, "%s/%s/%d/%d/%d/%d/%d/%d%d", Name(a.getCurrentItem()).text,
                     Name(a.getCurrentTab()).text,
                     a.getCurrentItemCan() ? a.getCurrentItemCan()->count() : -1,
                     a.getTOCCan() ? a.getTOCCan()->count() : -1, a.getNumberImages(),
                     a.getImageNumber(), a.isModified(), a.getPStrDict() != nullptr,
                     a.getPBagMngr() != nullptr);
       }},
      {"setCurrentTab+setCurrentItem", Needs::OpenA,
       [](World& w) {
         TTab* snow = tabAt(w.album, 1);
         w.album->setCurrentTab(snow);
         w.album->setCurrentItem(pictureAt(snow, 0));
         return Outcome{false, Name(w.album->getCurrentItem()).text};
       }},
      {"modified+tabModified", Needs::OpenA,
       [](World& w) {
         w.album->modified(1);
         w.album->tabModified(tabAt(w.album, 0));
         return said(false, "%d", w.album->isModified());
       }},
      {"freeResources+relaxResources", Needs::OpenA,
       [](World& w) {
         w.album->freeResources();
         w.album->relaxResources();
         return quiet(w);
       }},
      {"done", Needs::OpenA,
       [](World& w) {
         // After done the album leaves its group, table of contents and picture-file manager
         // to its caller.
         w.orphanGroup = w.album->group;
         // The three pointers are copied before done runs, so that the World can still reach these
         // objects once the album has let go of them.
         w.orphanToc = w.album->tocCan;
         w.orphanBag = w.album->bagMngr;
         w.album->done();
         return quiet(w);
       }},

      // Editing.
      {"addNewTab", Needs::OpenA,
       [](World& w) {
         TTab* tab = newTab(w, "Mountains");
         if (tab == nullptr) return Outcome{true, "NULL"};
         int r = w.album->addNewTab(tab, nullptr, 0);
         // A return of 0 means the album did not take the tab. Deleting it in the other case would
         // free an object the album still uses.
         if (r == 0) delete tab;
         // A failure noted by the dictionary counts as a report even when the call itself returned
         // success.
         return said(r == 0 || w.dictionaryFailed(), "%d", r);
       }},
      {"addNewTab (duplicate)", Needs::OpenA,
       [](World& w) {
         TTab* tab = newTab(w, "SNOW");
         if (tab == nullptr) return Outcome{true, "NULL"};
         int r = w.album->addNewTab(tab, nullptr, 0);
         if (r == 0) delete tab;
         // Unlike the row above, a 0 is no report here, because "SNOW" differs from the existing
         // tab Snow only in case and a refusal is a proper result. It goes into the text and must
         // match the run without a fault.
         return said(w.dictionaryFailed(), "%d", r);
       }},
      {"addTab", Needs::OpenA,
       [](World& w) {
         TTab* tab = newTab(w, "Between");
         if (tab == nullptr) return Outcome{true, "NULL"};
         // The place is given by a picture of tab 1, not by a tab.
         int r = w.album->addTab(tab, pictureAt(tabAt(w.album, 1), 0), 1);
         if (r == 0) delete tab;
         return said(r == 0 || w.dictionaryFailed(), "%d", r);
       }},
      {"addItem (picture)", Needs::OpenA,
       [](World& w) {
         TItem* item = TItem::fromFile(w.album->hWnd, w.newPicture.c_str(), "New", w.album->getPStrDict(),
                                       w.album->getPBagMngr(), w.album->getCurrentTab());
         if (item == nullptr) return Outcome{true, "NULL"};
         int r = w.album->addItem(0, item, nullptr);
         if (r == 0) delete item;
         return said(r == 0 || w.dictionaryFailed(), "%d", r);
       }},
      {"addItem (duplicate picture)", Needs::OpenA,
       [](World& w) {
         TItem* item = TItem::fromFile(w.album->hWnd, w.knownPicture.c_str(), nullptr,
                                       w.album->getPStrDict(), w.album->getPBagMngr(),
                                       w.album->getCurrentTab());
         if (item == nullptr) return Outcome{true, "NULL"};
         int r = w.album->addItem(0, item, nullptr);
         if (r == 0) delete item;
         // The picture is already in the album, so a 0 is an answer to compare and not a failure;
         // only the dictionary can make this run a reported one.
         return said(w.dictionaryFailed(), "%d", r);
       }},
      {"addItem (entry)", Needs::OpenA,
       [](World& w) {
         TTab* tab = newTab(w, "Entered");
         if (tab == nullptr) return Outcome{true, "NULL"};
         TTOCItem* entry = TTOCItem::create(w.album->hWnd, "Entered", 0, tab,
                                            w.album->getPStrDict(), w.album->getPBagMngr());
         if (entry == nullptr) {
           // Nothing has taken the tab yet, so it would leak on this early return.
           delete tab;
           return Outcome{true, "NULL"};
         }
         int r = w.album->addItem(0, entry, nullptr);
         // The entry stands for the tab; the tab went to the group when the album has it.
         bool held = w.album->getCurrentTabCan() && w.album->getCurrentTabCan()->indexOf(tab) >= 0;
         delete entry;
         // Whether the tab was taken is judged by looking for it in the album's tab collection,
         // not by r, which only goes into the text. Deleting a held tab would leave the album with
         // a dangling pointer.
         if (!held) delete tab;
         return said(!held || w.dictionaryFailed(), "%d", r);
       }},
      {"removeTab", Needs::OpenA,
       [](World& w) { return Outcome{false, Name(w.album->removeTab(tabAt(w.album, 1))).text}; }},
      {"removeItem (picture)", Needs::OpenA,
       [](World& w) {
         TItem* item = pictureAt(w.album->getCurrentTab(), 0);
         // Makes the picture the view's selection first, so that the removal meets a selected
         // item.
         w.view.select(item);
         return said(false, "%d", w.album->removeItem(0, item, 0));
       }},
      {"removeItem (entry)", Needs::OpenA,
       [](World& w) { return said(false, "%d", w.album->removeItem(0, entryAt(w.album, 1), 0)); }},
      {"alphabetize", Needs::OpenA, [](World& w) { w.album->alphabetize(0); return quiet(w); }},
      {"shuffleObjects", Needs::OpenA,
       [](World& w) {
         w.album->shuffleObjects(0, entryAt(w.album, 0), entryAt(w.album, 1));
         return quiet(w);
       }},
      {"isDupCategory", Needs::OpenA,
       [](World& w) { return said(false, "%d", w.album->isDupCategory("beach")); }},

      // Saving.
      {"save (in place)", Needs::EditedA,
       [](World& w) { return status(w.album->save(0, w.a.c_str(), 0)); }, true},
      {"save (new name)", Needs::EditedA,
       [](World& w) { return status(w.album->save(0, w.c.c_str(), 1)); }, true},
      {"save (NULL name)", Needs::OpenA,
       [](World& w) { return status(w.album->save(0, nullptr, 0)); }},
      {"saveMerge (not last)", Needs::MergeA,
       [](World& w) { return status(w.album->saveMerge(w.a.c_str(), 0, 0)); }, true},
      {"saveMerge (last)", Needs::MergeA,
       [](World& w) { return status(w.album->saveMerge(w.a.c_str(), 0, 1)); }, true},

      // Searching.
      {"findAll", Needs::OpenA,
       [](World& w) {
         // 0 says that the "Found" tab could not be made; a smaller count that a copy could
         // not be made. Either way the count must be what the tab holds.
         int r = w.album->findAll(0, "BMP");
         TTab* found = w.album->foundTab;
         int held = found && found->getCan() ? found->getCan()->count() : 0;
         EXPECT_TRUE(r == 0 || held == r) << "findAll says " << r << ", its tab holds " << held;
         // Fewer than 3 finds count as a reported shortfall: r = 2 is accepted as long as the tab
         // holds 2, while r = 3 must also leave the same album and files as the run without a
         // fault.
         return said(w.dictionaryFailed() || r < 3, "%d", r);
       }},
      {"findNext", Needs::OpenA,
       [](World& w) {
         // The search starts from the second picture of the first tab. The text joins the return
         // value with the item the album has moved to, so a right count with a wrong position
         // still shows.
         TItem* start = pictureAt(tabAt(w.album, 0), 1);
         int r = w.album->findNext(nullptr, nullptr, start, tabAt(w.album, 0), "P");
         return said(false, "%d %s", r, Name(w.album->getCurrentItem()).text);
       }},

      // Printing.
      {"print", Needs::OpenA,
       [](World& w) {
         PdfPrinter printer;
         if (!printer.open(w.pdf.c_str())) return Outcome{true, "open"};
         int r = w.album->print(&printer, w.album->getCurrentTabCan(), nullptr, 0, 0, 1, 1,
                                nullptr, libModule, 0);
         // The PDF is finished only after a successful print and is otherwise abandoned; the comma
         // expression then yields false. A print that returned 1 but could not be finished is thus
         // still reported.
         bool finished = r != 0 ? printer.finish() : (printer.abandon(), false);
         return said(r == 0 || !finished, "%d", r);
       }},

  };
  return list;
}

inline const std::vector<Operation>& groupOperations() {
  using namespace ops;
  static const std::vector<Operation> list = {
      {"TGroup(name)", Needs::Files,
       [](World&) {
         TGroup* g = new (std::nothrow) TGroup("Arrangements", 0, nullptr, 0);
         // The object can exist without its collection when an allocation inside the constructor
         // failed, so both are tested. The Outcome is made before the delete because the name is
         // read from the group.
         Outcome o(g == nullptr || g->getCan() == nullptr, g ? g->groupName() : "NULL");
         delete g;
         return o;
       }},
      {"TGroup(stream)", Needs::MergeA,
       [](World& w) {
         // The group record of A, read back with A's dictionary and picture-file manager.
         IStream out;
         out.open(w.c.c_str(), 0x1021);
         int bad = w.album->group->write(out);
         // Closed before the file is opened again below, so that the reader finds the whole
         // record.
         out.close();
         if (bad != 0 || out.openFailed()) return Outcome{true, "write"};
         IStream in;
         in.open(w.c.c_str(), 0x20);
         TGroup* g = new (std::nothrow) TGroup(in, 0, 0, w.album->getPStrDict(), w.album->getPBagMngr());
         // A constructor returns no status, so a failed read has to be seen from the stream's
         // bad() and from a missing collection. The text is the number of tabs read back, or -1
         // without a collection.
         Outcome o = said(g == nullptr || in.bad() != 0 || g->getCan() == nullptr, "%d",
                          g && g->getCan() ? g->getCan()->count() : -1);
         delete g;
         return o;
       }},
      {"TGroup family operations", Needs::OpenA,
       [](World& w) {
         TGroup* g = w.album->group;
         int closes = g->canClose();
         g->paint();
         g->activate();
         g->deactivate();
         g->onRemove(0);
         g->show();
         g->hide();
         int type = g->type();
         bool data = g->userData() != nullptr;
         g->freeResources();
         int counter = 0;
         int page = g->printPage(nullptr, 0, 0, 0, nullptr, &counter, nullptr, 0, nullptr);
         int line = g->printTOCLine(nullptr, 0, 0, nullptr);
         g->invalidate(0, 1, 2);
         // The flag is false, so these answers must be the same under every fault. The user data
         // enters only as set or not set, which keeps an address out of the text.
         return said(false, "%d %d %d %d %d %d", closes, type, data, page, line, g->canEdit());
       }},
      {"TGroup queries", Needs::OpenA,
       [](World& w) {
         TGroup* g = w.album->group;
         // "sNoW" differs from the tab Snow only in case, so the first value shows how the group
         // compares names.
         return said(false, "%d/%s/%s/%d/%d/%d", g->isDupCategory("sNoW"), Name(g->getSelTab()).text,
                     Name(g->getSelItem()).text, g->getNumberItems(nullptr),
                     g->getNumberItems(tabAt(w.album, 1)), g->getCan() ? g->getCan()->count() : -1);
       }},
      {"TGroup::insert", Needs::OpenA,
       [](World& w) {
         TTab* tab = newTab(w, "Inserted");
         if (tab == nullptr) return Outcome{true, "NULL"};
         // Goes to the group directly, past the album's own addTab and addNewTab, with tab 1 as
         // the reference point.
         int r = w.album->group->insert(tab, tabAt(w.album, 1), 1, nullptr);
         if (r == 0) delete tab;
         return said(r == 0, "%d", r);
       }},
      {"TGroup::remove", Needs::OpenA,
       [](World& w) {
         TTab* snow = tabAt(w.album, 1);
         // The tab is deleted below, so the album must first stop pointing to it as its current
         // tab; the current item is cleared next, as it may be one of its pictures.
         if (w.album->getCurrentTab() == snow) w.album->setCurrentTab(tabAt(w.album, 0));
         w.album->setCurrentItem(nullptr);
         WNDTHING* next = w.album->group->remove(snow);
         // The view gets the tab collection anew after the removal and before the tab is deleted.
         w.view.setTabs(w.album->getCurrentTabCan());
         delete snow;  // taken out: the caller's
         return Outcome{false, Name(next).text};
       }},
      {"TGroup::write", Needs::MergeA,
       [](World& w) {
         IStream s;
         s.open(w.c.c_str(), 0x1021);
         // The group record is written on its own, without an album header, and any return other
         // than 0 is a failure.
         int r = w.album->group->write(s);
         s.close();
         return said(r != 0 || s.openFailed() != 0, "%d", r);
       }},
  };
  return list;
}

}  // namespace reliability

namespace reliability {
// Test output names the operation, not its bytes.
inline void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }
}  // namespace reliability
