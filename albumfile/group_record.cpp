// The tab group record of the album file: the group's base part, its name (a length word
// that counts the terminator, then the characters and the terminator), its user value, the
// container record, and one record per tab in the group's order.

#include <cstdint>
#include <memory>
#include <new>

#include "vellumoire/group.h"
#include "outside/platform/guard.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/stream.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/strings.h"

using platform::lstrlen;

namespace {

// Writes an empty container record, for a group that has no container of its own.
void writeEmptyContainer(IStream& stream) {
  std::unique_ptr<CAN> empty(CAN::create(CONTAINER_GROWTH));
  if (empty == nullptr) {
    stream.fail();
    return;
  }
  empty->write(stream);
}

}  // namespace

int TGroup::write(IStream& stream) {
  if (stream.bad()) return 1;
  WNDTHING::write(stream);
  int length = lstrlen(name) + 1;  // at most GROUP_NAME_SIZE
  stream.putU16(static_cast<std::uint16_t>(length));
  stream.write(name, static_cast<std::size_t>(length));
  stream.putU16(static_cast<std::uint16_t>(userValue));
  if (stream.bad()) return 1;
  if (tabCan == nullptr) {
    writeEmptyContainer(stream);
    return stream.bad();
  }
  tabCan->write(stream);
  for (WNDTHING* e = tabCan->first(); e != nullptr && !stream.bad(); e = tabCan->next()) {
    // The group holds tabs only; anything else would make a record no reader expects.
    if (e->type() != TYPE_TAB) {
      stream.fail();
      break;
    }
    static_cast<TTab*>(e)->write(stream);
  }
  return stream.bad();
}

TGroup::TGroup(IStream& stream, unsigned window, unsigned tabArgument, TStrDict* dict,
               TBagMngr* bag)
    : WNDTHING(stream) {
  bool completed = guarded(false, [&] {
    std::uint16_t length = stream.getU16();
    if (stream.bad()) return true;  // returned without a container
    // The length counts the terminator and must fit the field: a longer one means a damaged
    // record, and the read is refused.
    if (length > GROUP_NAME_SIZE) {
      stream.fail();
      return true;
    }
    stream.read(name, length);
    name[GROUP_NAME_SIZE - 1] = '\0';
    if (stream.bad()) {
      name[0] = '\0';
      return true;
    }
    userValue = static_cast<std::int16_t>(stream.getU16());
    tabCan = CAN::read(stream, CONTAINER_GROWTH);
    if (tabCan == nullptr) {
      // Out of memory: nothing more can be read, and the read must not pass for complete.
      stream.fail();
      return true;
    }
    hWnd = window;
    int n = tabCan->recordedCount();
    tabCan->setRecordedCount(0);
    for (int i = 0; i < n && !stream.bad(); ++i) {
      std::unique_ptr<TTab> tab(TTab::read(stream, hWnd, tabArgument, dict, bag));
      if (tab == nullptr) {
        // A tab that cannot be made (out of memory) would be missing from the album, and the
        // next save would lose it: the read fails instead.
        stream.fail();
        break;
      }
      if (tabCan->append(tab.get()) == 0) {
        stream.fail();
        break;
      }
      TTab* held = tab.release();  // the container's from here on
      if ((held->flags & WF_SELECTED) != 0) selTab = held;
      if (selItem == nullptr) selItem = held->getSelItem();
    }
    return true;
  });
  if (!completed) stream.fail();
}
