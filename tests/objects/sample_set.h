#pragma once
// A small set of tabs with pictures, written as the album writes its sections (picture-file
// manager, a container of tabs with the tab records, dictionary) and read back in the same
// order, so that tests can round-trip it, cut it and damage it.

#include <memory>
#include <string>

#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/wintypes.h"
#include "tests/support/album_builder.h"

struct TabSet {
  TStrDict* dict = nullptr;
  TBagMngr* bag = nullptr;
  CAN* tabs = nullptr;

  TabSet() = default;
  TabSet(const TabSet&) = delete;
  TabSet& operator=(const TabSet&) = delete;
  ~TabSet() {
    // Pictures go before the manager they refer to.
    if (tabs != nullptr) {
      tabs->flush();
      delete tabs;
    }
    delete bag;
    delete dict;
  }

  // Two tabs: "Travel" with three pictures (the second selected, one with a caption), and an
  // empty "Empty".
  static std::unique_ptr<TabSet> sample() {
    auto set = std::make_unique<TabSet>();
    int ok = 0;
    set->dict = TStrDict::create(&ok, 0);
    set->bag = TBagMngr::create(nullptr, set->dict);
    set->tabs = CAN::create(48);
    for (TTab* tab : testing_support::AlbumBuilder()
                         .tab("Travel").marked()
                         .picture("\\pics\\rome.jpg")
                         .picture("\\pics\\paris.jpg", "Eiffel tower").selected()
                         .picture("C:\\other\\nyc.png")
                         .tab("Empty")
                         .makeTabs(0, set->dict, set->bag))
      set->tabs->append(tab);
    return set;
  }

  bool write(const char* file) const {
    IStream s;
    s.open(file, platform::MODE_ALBUM_CREATE);
    bag->write(s);
    tabs->write(s);
    for (WNDTHING* t = tabs->first(); t != nullptr && !s.bad(); t = tabs->next())
      static_cast<TTab*>(t)->write(s);
    long position = 0;
    dict->write(s, &position);
    s.close();
    return !s.openFailed();
  }

  // Reads what write() wrote into an empty set, as the album reads its sections; the set keeps
  // what was read so far. True when the read failed. Allocates nothing that could throw.
  static bool read(const char* file, TabSet* set) {
    IStream s;
    s.open(file, platform::MODE_ALBUM_READ);
    int ok = 0;
    set->dict = TStrDict::create(&ok, 0);
    if (set->dict != nullptr && ok) {
      set->bag = TBagMngr::read(s, nullptr, set->dict);
      if (set->bag != nullptr) {
        set->tabs = CAN::read(s, 48);
        if (set->tabs != nullptr) {
          int n = set->tabs->recordedCount();
          set->tabs->setRecordedCount(0);
          for (int i = 0; i < n && !s.bad(); ++i) {
            TTab* tab = TTab::read(s, 0, 0, set->dict, set->bag);
            // A tab that cannot be kept must stop the read, or it would be lost unreported.
            if (tab != nullptr && !set->tabs->append(tab)) {
              delete tab;
              s.fail();
            }
          }
        }
        if (!s.bad()) set->dict->read(s);
      }
    }
    return s.bad() != 0 || set->dict == nullptr || !ok || set->bag == nullptr ||
           set->tabs == nullptr;
  }

  // Every path, caption and key of the set, as text: what a round trip must keep.
  std::string describe() const {
    std::string out;
    for (int i = 0; i < tabs->count(); ++i) {
      TTab* tab = static_cast<TTab*>(tabs->at(i));
      char name[80];
      tab->getName(name, sizeof name);
      out += '[';
      out += name;
      out += " flags=";
      out += std::to_string(tab->flags);
      out += ']';
      for (int j = 0; j < tab->getCan()->count(); ++j) {
        TItem* item = static_cast<TItem*>(tab->getCan()->at(j));
        char p[PATH_TEXT_SIZE], c[PATH_TEXT_SIZE];
        item->getPath(p, sizeof p);
        item->getCaption(c, sizeof c);
        out += ' ';
        out += p;
        out += '|';
        out += c;
        out += '|';
        out += std::to_string(item->key());
        if (item == tab->getSelItem()) out += "*";
        if (item->owner() != tab) out += "!owner";
      }
    }
    return out;
  }
};
