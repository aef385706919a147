// The copying constructor of CAN: a container of tabs copied, with their pictures, into
// another album's dictionary and picture-file manager.

#include "vellumoire/objects/container.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/meter/meter.h"

CAN* CAN::copyTabs(CAN& sourceTabs, unsigned hWnd, TStrDict* dict, TBagMngr* bag, void*,
                   TMetrDlg* meter, int growth) {
  CAN* copy = create(growth);
  if (copy == nullptr) {
    if (dict != nullptr) dict->markFailed();  // memory ran out
    return nullptr;
  }
  // By index: the source's cursor is the source's own.
  int count = sourceTabs.count();
  for (int i = 0; i < count; ++i) {
    // A cancelled meter stops the copy early; the caller discards a cancelled copy.
    if (meter != nullptr && meter->cancelled()) break;
    const TTab* tab = dynamic_cast<const TTab*>(sourceTabs.at(i));
    if (tab == nullptr) continue;
    TTab* duplicate = TTab::copy(*tab, hWnd, dict, bag, meter);
    if (duplicate == nullptr) continue;  // TTab::copy marked the dictionary failed
    if (!copy->append(duplicate)) {
      delete duplicate;
      if (dict != nullptr) dict->markFailed();
    }
  }
  return copy;
}
