// Adding a picture to the current tab, refusing one whose path the tab already holds; or
// adding the tab of a table-of-contents entry at the place of a target.

#include "vellumoire/album.h"
#include "album/path_index.h"
#include "frame/library.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/msgbox.h"
#include "vellumoire/platform/strings.h"
#include "resources/texts.h"

using platform::MB_ICONEXCLAMATION;
using platform::MB_SYSTEMMODAL;
using platform::MessageBox;
using platform::wsprintf;

namespace {

constexpr int MESSAGE_FORMAT_SIZE = 128;
// The format (at most 127 characters) with its one %s replaced by a path of at most 255.
constexpr int MESSAGE_SIZE = 384;
static_assert(MESSAGE_FORMAT_SIZE - 1 - 2 + PATH_TEXT_SIZE - 1 < MESSAGE_SIZE);

// The picture of `pictures` whose path text equals `path` (lstrcmp gives 0 for identical
// texts only, so the test compares bytes, without building each picture's path), or NULL.
TItem* pictureWithPath(CAN& pictures, const char* path) {
  TItem::PathTest same(path);
  for (WNDTHING* e = pictures.first(); e != nullptr; e = pictures.next()) {
    auto* picture = static_cast<TItem*>(e);
    if (same.matches(*picture)) return picture;
  }
  return nullptr;
}

void warnDuplicate(TItem& found) {
  char path[PATH_TEXT_SIZE];
  found.getPath(path, sizeof path);
  char format[MESSAGE_FORMAT_SIZE] = "";
  loadTextInto(format, TXT_DUPLICATE_PICTURE, MESSAGE_FORMAT_SIZE - 1);
  char message[MESSAGE_SIZE];
  wsprintf(message, format, path);
  MessageBox(0, message, loadText(TXT_CAPTION), MB_SYSTEMMODAL | MB_ICONEXCLAMATION);
}

// Puts an added picture where it belongs; false when there was no memory for it.
bool placePicture(TAlbum& album, TItem* object, CAN& pictures) {
  if (album.notebook != nullptr) {
    // The view puts the picture into the page it shows, or, when it shows none, into its
    // owner's: the current tab, where the duplicate test looked. From here on the picture is
    // its container's (or, should the view have no room for it, the view's, which releases it).
    // Room for it is made first: once the view holds the picture, a container without
    // memory for it could no longer be reported, and the picture would be dropped while
    // addItem said it was added. A container keeps its room after a detach.
    TTab* shown = album.notebook->shownTab();
    CAN* into = shown != nullptr ? shown->getCan() : &pictures;
    if (into == nullptr || into->append(object) == 0) return false;
    into->detach(object);
    object->setOwner(album.curTab);
    album.notebook->addObject(object);
    return true;
  }
  // Without a view the picture goes at the end of the current tab.
  if (pictures.append(object) == 0) return false;  // out of memory: not added
  object->setOwner(album.curTab);
  return true;
}

}  // namespace

int TAlbum::addItem(unsigned, TItem* object, TItem* target) {
  dirty = 1;
  if (object == nullptr) return 0;
  if (object->type() == TYPE_ENTRY) {
    addTab(object->owner(), target, 0);
    return 1;
  }
  char path[PATH_TEXT_SIZE];
  int pathLength = object->getPath(path, sizeof path);
  // Without a current tab there is nowhere to put the picture: it stays the caller's.
  CAN* pictures = curTab != nullptr ? curTab->getCan() : nullptr;
  if (pictures == nullptr) return 0;
  album_index::PathIndex& index = album_index::threadPathIndex();
  std::uint64_t pathHash =
      album_index::PathIndex::hashOf(path, static_cast<std::size_t>(pathLength));
  if (!index.surelyAbsent(*pictures, pathHash)) {
    if (TItem* found = pictureWithPath(*pictures, path)) {
      warnDuplicate(*found);
      return 0;
    }
  }
  const int before = pictures->count();
  if (!placePicture(*this, object, *pictures)) return 0;  // still the caller's
  index.noteAdded(*pictures, object, before, pathHash);
  return 1;
}
