#include "web/web_notebook.h"

#include "vellumoire/objects/item.h"

namespace web {

void WebNotebook::record(const char* call, bool tabs, bool contents, bool current) {
  // Memory running out here loses only the name of the call: the flags still tell the pages.
  try {
    if (changes_.calls.size() < 64) changes_.calls.emplace_back(call);
  } catch (...) {
  }
  changes_.tabs = changes_.tabs || tabs;
  changes_.contents = changes_.contents || contents;
  changes_.current = changes_.current || current;
}

void WebNotebook::note(const char* what, bool tabs, bool contents, bool current) {
  record(what, tabs, contents, current);
}

ViewChanges WebNotebook::take() {
  ViewChanges out;
  std::swap(out, changes_);
  return out;
}

void WebNotebook::showContents(bool on) {
  if (contentsShown_ != on) record(on ? "showContents" : "showTab", false, false, true);
  contentsShown_ = on;
}

void WebNotebook::reset() {
  NOTEBOOK::reset();
  contentsShown_ = true;
  record("reset", true, true, true);
}

void WebNotebook::addTab(TTab* tab, int flag) {
  NOTEBOOK::addTab(tab, flag);
  record("addTab", true, false, false);
}

void WebNotebook::showTab(TTab* tab) {
  NOTEBOOK::showTab(tab);
  if (tab != nullptr) contentsShown_ = false;
  record("showTab", false, false, true);
}

void WebNotebook::setTab(TTab* tab, int flag) {
  NOTEBOOK::setTab(tab, flag);
  record("setTab", false, false, true);
}

void WebNotebook::setTabs(CAN* groupCan) {
  NOTEBOOK::setTabs(groupCan);
  record("setTabs", true, false, true);
}

void WebNotebook::setItem(TItem* item) {
  NOTEBOOK::setItem(item);
  record("setItem", false, false, true);
}

void WebNotebook::showItem(TItem* item) {
  NOTEBOOK::showItem(item);
  record("showItem", false, false, true);
}

void WebNotebook::addObject(TItem* object) {
  NOTEBOOK::addObject(object);
  // A picture changes a tab's pages; a contents entry the table of contents.
  bool entry = object != nullptr && object->type() == TYPE_ENTRY;
  record("addObject", entry, !entry, false);
}

void WebNotebook::removeObject(CAN* can, int flag, CAN* goneCan) {
  NOTEBOOK::removeObject(can, flag, goneCan);
  record("removeObject", flag == 0, true, true);
}

// A tab or picture about to be destroyed: the base view lets go of it; the pages are told
// after the operation, from the album as it is then.
void WebNotebook::forgetTab(TTab* tab) {
  NOTEBOOK::forgetTab(tab);
  record("forgetTab", true, true, true);
}

void WebNotebook::forgetItem(TItem* item) {
  NOTEBOOK::forgetItem(item);
  record("forgetItem", false, true, true);
}

}  // namespace web
