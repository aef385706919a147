/*
 * Turns each overridden view call into one line of text, appends it to a list and then passes the
 * call on to NOTEBOOK. The line is built before the base class acts, so it shows names and
 * containers as they were when the call came in. Tests compare the list with literal strings,
 * which makes the exact wording, the separators and the order part of what they check.
 */
#pragma once
// A view that writes down every call the album makes on it, in order, naming tabs by their
// names and pictures by their paths, and then does what the headless view does.

#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

class RecordingView : public NOTEBOOK {
 public:
  std::vector<std::string> calls;
  TAlbum* album = nullptr;  // to name containers
  bool recording = true;    // off: only what the headless view does (it allocates nothing)

  void addTab(TTab* tab, int flag) override {
    // The flag guards the building of the text as well as the storing, since joining strings may
    // allocate.
    if (recording) note("addTab(" + nameOf(tab) + "," + std::to_string(flag) + ")");
    NOTEBOOK::addTab(tab, flag);
  }
  void showTab(TTab* tab) override {
    if (recording) note("showTab(" + nameOf(tab) + ")");
    NOTEBOOK::showTab(tab);
  }
  void setTab(TTab* tab, int flag) override {
    if (recording) note("setTab(" + nameOf(tab) + "," + std::to_string(flag) + ")");
    NOTEBOOK::setTab(tab, flag);
  }
  void setTabs(CAN* can) override {
    if (recording)
      note(std::string("setTabs(") +
           (album != nullptr && can == album->getCurrentTabCan() ? "group" : "other") + ")");
    NOTEBOOK::setTabs(can);
  }
  void setItem(TItem* item) override {
    if (recording) note("setItem(" + pathOf(item) + ")");
    NOTEBOOK::setItem(item);
  }
  void addObject(TItem* object) override {
    if (recording)
      note("addObject(" +
           (object != nullptr && object->type() == TYPE_ENTRY ? "entry " + nameOf(object->owner())
                                                              : pathOf(object)) +
           ")");
    NOTEBOOK::addObject(object);
  }
  void removeObject(CAN* can, int flag, CAN* goneCan) override {
    if (recording)
      note("removeObject(" + canName(can) + "," + std::to_string(flag) + "," + canName(goneCan) +
           ")");
    NOTEBOOK::removeObject(can, flag, goneCan);
  }

  static std::string nameOf(const WNDTHING* thing) {
    if (thing == nullptr) return "null";
    char name[128];
    thing->getName(name, sizeof name);
    return name;
  }
  static std::string pathOf(const TItem* item) {
    if (item == nullptr) return "null";
    char path[PATH_TEXT_SIZE];
    item->getPath(path, sizeof path);
    return path;
  }

 private:
  void note(std::string call) { calls.push_back(std::move(call)); }
  // The container is only compared by address and never dereferenced, so one that has already left
  // the group can still be passed. Whatever matches neither the table of contents nor a tab now in
  // the group gets the last text, as does every container but null while album is unset.
  std::string canName(CAN* can) const {
    if (can == nullptr) return "null";
    if (album != nullptr && can == album->getTOCCan()) return "toc";
    CAN* tabs = album != nullptr ? album->getCurrentTabCan() : nullptr;
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
      auto* tab = static_cast<TTab*>(tabs->at(i));
      if (tab->getCan() == can) return "pictures of " + nameOf(tab);
    }
    return "pictures of a tab outside the group";
  }
};
