// TGroup: the new group, its walks over the tabs, and the family's virtual operations.
// The group record (write and the stream constructor) lives in group_record.cpp.
//
// A group whose container could not be made (tabCan NULL) acts as an empty group: it finds
// no duplicate, counts no picture, and refuses to take a tab (insert gives 0, so the tab
// stays its caller's).

#include "vellumoire/group.h"

#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/strings.h"

using platform::AnsiLower;
using platform::lstrcmp;
using platform::lstrcpy;
using platform::lstrlen;

namespace {

constexpr int CANDIDATE_SIZE = 128;  // 127 characters and the terminator

// The tab an element of the group stands for; NULL for anything that is not a tab.
TTab* asTab(WNDTHING* element) {
  if (element == nullptr || element->type() != TYPE_TAB) return nullptr;
  return static_cast<TTab*>(element);
}

}  // namespace

TGroup::TGroup(const char* groupName, int value, UserProc proc, unsigned window)
    : WNDTHING(), userValue(value), userProc(proc), hWnd(window) {
  // Cut to the field: at most 19 characters and the terminator.
  if (groupName != nullptr) {
    int i = 0;
    for (; i < GROUP_NAME_SIZE - 1 && groupName[i] != '\0'; ++i) name[i] = groupName[i];
    name[i] = '\0';
  }
  tabCan = CAN::create(CONTAINER_GROWTH);
}

TGroup::~TGroup() {
  if (tabCan != nullptr) {
    tabCan->flush();
    delete tabCan;
    tabCan = nullptr;
  }
}

int TGroup::canClose() { return 0; }
void TGroup::paint() {}
void TGroup::activate() {}
void TGroup::deactivate() {}
void TGroup::onRemove(int) {}
void TGroup::show() {}
void TGroup::hide() {}
int TGroup::type() const { return TYPE_GROUP; }
void* TGroup::userData() { return nullptr; }
int TGroup::printPage(TPrinter*, int, int, int, TMetrDlg*, int*, TModule*, unsigned, void*) {
  return 0;
}
int TGroup::printTOCLine(TPrinter*, int, int, TMetrDlg*) { return 0; }
int TGroup::canEdit() { return 0; }
const char* TGroup::nameText() const { return name; }

int TGroup::isDupCategory(const char* candidate) {
  if (tabCan == nullptr || candidate == nullptr) return 0;
  // A candidate that does not fit the buffer is longer than any tab name can be, so it
  // cannot equal one.
  if (lstrlen(candidate) > CANDIDATE_SIZE - 1) return 0;
  char wanted[CANDIDATE_SIZE];
  lstrcpy(wanted, candidate);
  AnsiLower(wanted);
  char tabName[CANDIDATE_SIZE];
  for (WNDTHING* e = tabCan->first(); e != nullptr; e = tabCan->next()) {
    e->getName(tabName, CANDIDATE_SIZE);
    AnsiLower(tabName);
    if (lstrcmp(wanted, tabName) == 0) return 1;
  }
  return 0;
}

int TGroup::insert(WNDTHING* tab, WNDTHING* reference, int check, TMetrDlg*) {
  if (tabCan == nullptr || tab == nullptr) return 0;
  if (check != 0) {
    char tabName[CANDIDATE_SIZE];
    tab->getName(tabName, CANDIDATE_SIZE);
    if (isDupCategory(tabName) == 1) return 0;
  }
  // The container may run out of memory; the tab then stays its caller's.
  return tabCan->insert(tab, reference) != 0 ? 1 : 0;
}

WNDTHING* TGroup::remove(WNDTHING* tab) {
  if (tabCan == nullptr) return nullptr;
  WNDTHING* next = tabCan->after(tab);
  tabCan->detach(tab);
  if (next == nullptr) next = tabCan->first();
  return next;
}

void TGroup::invalidate(unsigned hwnd, int a, int b) {
  if (tabCan != nullptr) tabCan->invalidate(hwnd, a, b);
}

CAN* TGroup::getCan() const { return tabCan; }
TTab* TGroup::getSelTab() const { return selTab; }
TItem* TGroup::getSelItem() const { return selItem; }

int TGroup::getNumberItems(TTab* tab) {
  // A tab that is not in the group: the walk runs to the end, so every picture is counted.
  int sum = 0;
  if (tabCan == nullptr) return 0;
  for (WNDTHING* e = tabCan->first(); e != nullptr; e = tabCan->next()) {
    if (e == tab) break;
    TTab* t = asTab(e);
    if (t != nullptr && t->getCan() != nullptr) sum += t->getCan()->count();
  }
  return sum;
}

void TGroup::freeResources() {
  if (tabCan == nullptr) return;
  for (WNDTHING* e = tabCan->first(); e != nullptr; e = tabCan->next()) {
    TTab* t = asTab(e);
    if (t != nullptr && t->getCan() != nullptr) t->getCan()->freeResources();
  }
}
