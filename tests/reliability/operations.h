#pragma once
// The table of every exported operation of TAlbum and TGroup and the two batch entry points,
// each as one run on the fixture. The fault loops walk all of them.

#include <functional>
#include <string>
#include <vector>

#include "outside/objects/stream.h"
#include "outside/objects/tocitem.h"
#include "outside/printer/meter.h"
#include "outside/printer/pdf_printer.h"
#include "tests/reliability/world.h"

namespace reliability {

struct Operation {
  const char* name;
  Needs needs;
  std::function<Outcome(World&)> act;
  bool saves = false;  // writes an album file: it takes part in the crash loop
};

namespace ops {

inline std::string num(long v) { return std::to_string(v); }

// A status: reported when it differs from `ok`.
inline Outcome status(int st, int ok = ALBUM_OK) { return {st != ok, num(st)}; }

// An operation without a result: it reports nothing; what it did shows in the album.
inline Outcome quiet(World& w) { return {w.dictionaryFailed(), ""}; }

inline TTab* tabAt(TAlbum* album, int i) {
  CAN* tabs = album->getCurrentTabCan();
  return tabs ? static_cast<TTab*>(tabs->at(i)) : nullptr;
}

inline TItem* pictureAt(TTab* tab, int i) {
  return tab && tab->getCan() ? static_cast<TItem*>(tab->getCan()->at(i)) : nullptr;
}

inline TTOCItem* entryAt(TAlbum* album, int i) {
  CAN* toc = album->getTOCCan();
  return toc ? static_cast<TTOCItem*>(toc->at(i)) : nullptr;
}

inline std::string name(const WNDTHING* thing) {
  if (thing == nullptr) return "NULL";
  char buf[128];
  thing->getName(buf, sizeof buf);
  return buf;
}

// A new tab for the album, or NULL (an allocation failed).
inline TTab* newTab(World& w, const char* title) {
  return TTab::create(w.album->hWnd, title, w.album->getPStrDict(), w.album->getPBagMngr());
}

inline std::string picture(int shade) {
  return Templates::get().pictureDir() + "/P" + std::to_string(shade) + ".BMP";
}

}  // namespace ops

inline const std::vector<Operation>& albumOperations() {
  using namespace ops;
  static const std::vector<Operation> list = {
      // Opening.
      {"TAlbum+initialize", Needs::Files,
       [](World& w) {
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
         s.open(w.c.c_str(), 0x1021);
         int r = w.album->writeHeader(s);
         s.close();
         return Outcome{r != 0 || s.openFailed() != 0, num(r)};
       }},
      {"initHeader", Needs::MergeA, [](World& w) { w.album->initHeader(); return quiet(w); }},
      {"initMerge (file)", Needs::Files,
       [](World& w) {
         w.album = new (std::nothrow) TAlbum(nullptr, w.a.c_str());
         if (w.album == nullptr) return Outcome{true, "NULL"};
         return status(w.album->initMerge(0, 0));
       }},
      {"initMerge (no such file)", Needs::Files,
       [](World& w) {
         w.album = new (std::nothrow) TAlbum(nullptr, w.c.c_str());
         if (w.album == nullptr) return Outcome{true, "NULL"};
         return status(w.album->initMerge(0, 0));
       }},

      // State and table of contents.
      {"closeFile", Needs::OpenA, [](World& w) { w.album->closeFile(); return quiet(w); }},
      {"createTOC", Needs::OpenA, [](World& w) { w.album->createTOC(1); return quiet(w); }},
      {"getters", Needs::OpenA,
       [](World& w) {
         TAlbum& a = *w.album;
         std::string r = name(a.getCurrentItem()) + "/" + name(a.getCurrentTab()) + "/" +
                         num(a.getCurrentItemCan() ? a.getCurrentItemCan()->count() : -1) + "/" +
                         num(a.getTOCCan() ? a.getTOCCan()->count() : -1) + "/" +
                         num(a.getNumberImages()) + "/" + num(a.getImageNumber()) + "/" +
                         num(a.isModified()) + "/" + num(a.getPStrDict() != nullptr) +
                         num(a.getPBagMngr() != nullptr);
         return Outcome{false, r};
       }},
      {"setCurrentTab+setCurrentItem", Needs::OpenA,
       [](World& w) {
         TTab* snow = tabAt(w.album, 1);
         w.album->setCurrentTab(snow);
         w.album->setCurrentItem(pictureAt(snow, 0));
         return Outcome{false, name(w.album->getCurrentItem())};
       }},
      {"modified+tabModified", Needs::OpenA,
       [](World& w) {
         w.album->modified(1);
         w.album->tabModified(tabAt(w.album, 0));
         return Outcome{false, num(w.album->isModified())};
       }},
      {"freeResources+relaxResources", Needs::OpenA,
       [](World& w) {
         w.album->freeResources();
         w.album->relaxResources();
         return quiet(w);
       }},
      {"done", Needs::OpenA,
       [](World& w) {
         // After done the album leaves its group and picture-file manager to its caller.
         w.orphanGroup = w.album->group;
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
         if (r == 0) delete tab;
         return Outcome{r == 0 || w.dictionaryFailed(), num(r)};
       }},
      {"addNewTab (duplicate)", Needs::OpenA,
       [](World& w) {
         TTab* tab = newTab(w, "SNOW");
         if (tab == nullptr) return Outcome{true, "NULL"};
         int r = w.album->addNewTab(tab, nullptr, 0);
         if (r == 0) delete tab;
         return Outcome{w.dictionaryFailed(), num(r)};
       }},
      {"addTab", Needs::OpenA,
       [](World& w) {
         TTab* tab = newTab(w, "Between");
         if (tab == nullptr) return Outcome{true, "NULL"};
         int r = w.album->addTab(tab, pictureAt(tabAt(w.album, 1), 0), 1);
         if (r == 0) delete tab;
         return Outcome{r == 0 || w.dictionaryFailed(), num(r)};
       }},
      {"addItem (picture)", Needs::OpenA,
       [](World& w) {
         TItem* item = TItem::fromFile(w.album->hWnd, picture(6).c_str(), "New", w.album->getPStrDict(),
                                       w.album->getPBagMngr(), w.album->getCurrentTab());
         if (item == nullptr) return Outcome{true, "NULL"};
         int r = w.album->addItem(0, item, nullptr);
         if (r == 0) delete item;
         return Outcome{r == 0 || w.dictionaryFailed(), num(r)};
       }},
      {"addItem (duplicate picture)", Needs::OpenA,
       [](World& w) {
         TItem* item = TItem::fromFile(w.album->hWnd, picture(1).c_str(), nullptr,
                                       w.album->getPStrDict(), w.album->getPBagMngr(),
                                       w.album->getCurrentTab());
         if (item == nullptr) return Outcome{true, "NULL"};
         int r = w.album->addItem(0, item, nullptr);
         if (r == 0) delete item;
         return Outcome{w.dictionaryFailed(), num(r)};
       }},
      {"addItem (entry)", Needs::OpenA,
       [](World& w) {
         TTab* tab = newTab(w, "Entered");
         if (tab == nullptr) return Outcome{true, "NULL"};
         TTOCItem* entry = TTOCItem::create(w.album->hWnd, "Entered", 0, tab,
                                            w.album->getPStrDict(), w.album->getPBagMngr());
         if (entry == nullptr) {
           delete tab;
           return Outcome{true, "NULL"};
         }
         int r = w.album->addItem(0, entry, nullptr);
         // The entry stands for the tab; the tab went to the group when the album has it.
         bool held = w.album->getCurrentTabCan() && w.album->getCurrentTabCan()->indexOf(tab) >= 0;
         delete entry;
         if (!held) delete tab;
         return Outcome{!held || w.dictionaryFailed(), num(r)};
       }},
      {"removeTab", Needs::OpenA,
       [](World& w) { return Outcome{false, name(w.album->removeTab(tabAt(w.album, 1)))}; }},
      {"removeItem (picture)", Needs::OpenA,
       [](World& w) {
         TItem* item = pictureAt(w.album->getCurrentTab(), 0);
         w.view.select(item);
         return Outcome{false, num(w.album->removeItem(0, item, 0))};
       }},
      {"removeItem (entry)", Needs::OpenA,
       [](World& w) { return Outcome{false, num(w.album->removeItem(0, entryAt(w.album, 1), 0))}; }},
      {"alphabetize", Needs::OpenA, [](World& w) { w.album->alphabetize(0); return quiet(w); }},
      {"shuffleObjects", Needs::OpenA,
       [](World& w) {
         w.album->shuffleObjects(0, entryAt(w.album, 0), entryAt(w.album, 1));
         return quiet(w);
       }},
      {"isDupCategory", Needs::OpenA,
       [](World& w) { return Outcome{false, num(w.album->isDupCategory("beach"))}; }},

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
       [](World& w) { return Outcome{w.dictionaryFailed(), num(w.album->findAll(0, "BMP"))}; }},
      {"findNext", Needs::OpenA,
       [](World& w) {
         TItem* start = pictureAt(tabAt(w.album, 0), 1);
         int r = w.album->findNext(nullptr, nullptr, start, tabAt(w.album, 0), "P");
         return Outcome{false, num(r) + name(w.album->getCurrentItem())};
       }},

      // Merging.
      {"tabMatch", Needs::OpenAMergeB,
       [](World& w) { return Outcome{false, name(w.album->tabMatch(tabAt(w.other, 0)))}; }},
      {"mergeTab", Needs::OpenAMergeB,
       [](World& w) {
         TTab* beach = tabAt(w.album, 0);
         int r = w.album->mergeTab(beach->getCan(), tabAt(w.other, 0)->getCan(), beach, nullptr);
         return Outcome{r == 0, num(r)};
       }},
      {"merge (insert)", Needs::OpenAMergeB,
       [](World& w) {
         int r = w.album->merge(w.other, 0, nullptr, 1);
         return Outcome{r == 0, num(r)};
       }},
      {"merge (through addNewTab)", Needs::OpenAMergeB,
       [](World& w) {
         int r = w.album->merge(w.other, 0, nullptr, 0);
         return Outcome{r == 0, num(r)};
       }},
      {"resetPaths", Needs::MergeA,
       [](World& w) {
         w.album->resetPaths(nullptr, "D:\\MOVED");
         return quiet(w);
       }},

      // Printing.
      {"print", Needs::OpenA,
       [](World& w) {
         PdfPrinter printer;
         if (printer.open(w.pdf.c_str()) != 0) return Outcome{true, "open"};
         int r = w.album->print(&printer, w.album->getCurrentTabCan(), nullptr, 0, 0, 1, 1,
                                nullptr, libModule, 0);
         int finished = r != 0 ? printer.finish() : (printer.abandon(), -1);
         return Outcome{r == 0 || finished != 0, num(r)};
       }},

      // The batch entry points.
      {"MERGEALBUMS", Needs::Files,
       [](World& w) {
         std::string target = w.c, s1 = w.a, s2 = w.b;
         char* sources[] = {s1.data(), s2.data()};
         int st = -1;
         MERGEALBUMS(target.data(), sources, 2, nullptr, 0, 0, &st);
         return status(st);
       },
       true},
      {"MERGEALBUMS (into an album)", Needs::Files,
       [](World& w) {
         std::string target = w.a, s1 = w.b;
         char* sources[] = {s1.data()};
         int st = -1;
         MERGEALBUMS(target.data(), sources, 1, nullptr, 0, 0, &st);
         return status(st);
       },
       true},
      {"CHANGEALBUMPATHS", Needs::Files,
       [](World& w) {
         std::string from = Templates::get().pictureDir(), to = "D:\\MOVED", album = w.a;
         int st = -1;
         CHANGEALBUMPATHS(from.data(), to.data(), album.data(), 0, &st);
         return status(st);
       },
       true},
  };
  return list;
}

inline const std::vector<Operation>& groupOperations() {
  using namespace ops;
  static const std::vector<Operation> list = {
      {"TGroup(name)", Needs::Files,
       [](World&) {
         TGroup* g = new (std::nothrow) TGroup("Arrangements", 0, nullptr, 0);
         Outcome o{g == nullptr || g->getCan() == nullptr, g ? g->groupName() : "NULL"};
         delete g;
         return o;
       }},
      {"TGroup(stream)", Needs::MergeA,
       [](World& w) {
         // The group record of A, read back with A's dictionary and picture-file manager.
         IStream out;
         out.open(w.c.c_str(), 0x1021);
         int bad = w.album->group->write(out);
         out.close();
         if (bad != 0 || out.openFailed()) return Outcome{true, "write"};
         IStream in;
         in.open(w.c.c_str(), 0x20);
         TGroup* g = new (std::nothrow) TGroup(in, 0, 0, w.album->getPStrDict(), w.album->getPBagMngr());
         Outcome o{g == nullptr || in.bad() != 0 || g->getCan() == nullptr,
                   g && g->getCan() ? num(g->getCan()->count()) : "NULL"};
         delete g;
         return o;
       }},
      {"TGroup family operations", Needs::OpenA,
       [](World& w) {
         TGroup* g = w.album->group;
         std::string r = num(g->canClose());
         g->paint();
         g->activate();
         g->deactivate();
         g->onRemove(0);
         g->show();
         g->hide();
         r += num(g->type()) + num(g->userData() != nullptr);
         g->freeResources();
         int counter = 0;
         r += num(g->printPage(nullptr, 0, 0, 0, nullptr, &counter, nullptr, 0, nullptr));
         r += num(g->printTOCLine(nullptr, 0, 0, nullptr)) + num(g->canEdit());
         g->invalidate(0, 1, 2);
         return Outcome{false, r};
       }},
      {"TGroup queries", Needs::OpenA,
       [](World& w) {
         TGroup* g = w.album->group;
         std::string r = num(g->isDupCategory("sNoW")) + "/" + name(g->getSelTab()) + "/" +
                         name(g->getSelItem()) + "/" + num(g->getNumberItems(nullptr)) + "/" +
                         num(g->getNumberItems(tabAt(w.album, 1))) + "/" +
                         num(g->getCan() ? g->getCan()->count() : -1);
         return Outcome{false, r};
       }},
      {"TGroup::insert", Needs::OpenA,
       [](World& w) {
         TTab* tab = newTab(w, "Inserted");
         if (tab == nullptr) return Outcome{true, "NULL"};
         int r = w.album->group->insert(tab, tabAt(w.album, 1), 1, nullptr);
         if (r == 0) delete tab;
         return Outcome{r == 0, num(r)};
       }},
      {"TGroup::remove", Needs::OpenA,
       [](World& w) {
         TTab* snow = tabAt(w.album, 1);
         if (w.album->getCurrentTab() == snow) w.album->setCurrentTab(tabAt(w.album, 0));
         w.album->setCurrentItem(nullptr);
         WNDTHING* next = w.album->group->remove(snow);
         w.view.setTabs(w.album->getCurrentTabCan());
         delete snow;  // taken out: the caller's
         return Outcome{false, name(next)};
       }},
      {"TGroup::write", Needs::MergeA,
       [](World& w) {
         IStream s;
         s.open(w.c.c_str(), 0x1021);
         int r = w.album->group->write(s);
         s.close();
         return Outcome{r != 0 || s.openFailed() != 0, num(r)};
       }},
  };
  return list;
}

}  // namespace reliability
