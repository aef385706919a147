/*
 * Runs one input through the album library and aborts when a result breaks a promise. The bytes
 * are put into the in-memory file system as an album, which is opened normally, edited and saved
 * under a second name, then read again in merge mode and merged into a third, and last given to
 * the path change. Saved albums are opened again and compared by their counts of tabs and
 * pictures. All steps share the one memory file system, which is emptied at the end so that no
 * file passes from one input to the next.
 */
#include "fuzz/album_exercise.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "frame/library.h"
#include "vellumoire/platform/env.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "vellumoire/platform/files.h"
#include "outside/platform/module.h"
#include "fuzz/quiet_memory.h"
#include "tests/support/memory_env.h"

using platform::GetModuleHandle;
using platform::IDOK;

namespace fuzzing {
namespace {

// Aborts by itself rather than through assert, so the checks also hold in a build with NDEBUG.
void check(bool promise, const char* what) {
  if (promise) return;
  std::fprintf(stderr, "album fuzz: broken promise: %s\n", what);
  std::abort();
}

testing_support::MemoryEnv& memory() { return fuzzing::quietMemory(); }

constexpr char IN[] = "C:\\FUZZ\\IN.ALB";
constexpr char OUT[] = "C:\\FUZZ\\OUT.ALB";
constexpr char MERGED[] = "C:\\FUZZ\\MERGED.ALB";

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  memory().put(path, std::string(reinterpret_cast<const char*>(data), size));
}

// Only counts are kept, so comparing two shapes says nothing about names, paths or order.
struct Shape {
  int tabs = 0;
  int pictures = 0;
};

Shape shapeOf(TAlbum& album) {
  Shape s;
  CAN* tabs = album.getCurrentTabCan();
  if (tabs == nullptr) return s;
  s.tabs = tabs->count();
  s.pictures = album.getNumberImages();
  return s;
}

// What `album show` does: every tab's name, every picture's texts, the table of contents.
void show(TAlbum& album) {
  char buf[PATH_TEXT_SIZE];
  CAN* tabs = album.getCurrentTabCan();
  int total = 0;
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
    auto* tab = static_cast<TTab*>(tabs->at(i));
    // The limit given is 80 although buf is larger, so the check is against 80 and not against
    // sizeof buf.
    check(tab->getName(buf, 80) < 80, "a tab name fits its buffer");
    CAN* pictures = tab->getCan();
    for (int j = 0; pictures != nullptr && j < pictures->count(); ++j) {
      auto* item = static_cast<TItem*>(pictures->at(j));
      check(item->getPath(buf, sizeof buf) < int(sizeof buf), "a path fits its buffer");
      item->getCaption(buf, sizeof buf);
      item->getText(buf, sizeof buf);
      ++total;
    }
  }
  // The total counted by walking the tabs is held against the number the album itself reports, so
  // the two must agree both before and after the edits.
  check(total == album.getNumberImages(), "the picture count is the pictures held");
  CAN* toc = album.getTOCCan();
  for (int i = 0; toc != nullptr && i < toc->count(); ++i)
    static_cast<TItem*>(toc->at(i))->getText(buf, 80);
  (void)album.getImageNumber();
}

void search(TAlbum& album) {
  // The last text has bytes above 0x7F, which are negative where char is signed.
  static const char* const texts[] = {"", "A", ".JPG", "\xC9t\xE9"};
  for (const char* text : texts) {
    album.findAll(0, text);
    // Searches from the current picture and tab first, then with no starting point at all.
    album.findNext(nullptr, nullptr, album.getCurrentItem(), album.getCurrentTab(), text);
    album.findNext(nullptr, nullptr, nullptr, nullptr, text);
  }
}

void edit(TAlbum& album) {
  TTab* tab = TTab::create(album.hWnd, "Fuzzed", album.getPStrDict(), album.getPBagMngr());
  // A result of 0 means the album did not take the tab, so it still belongs to this function and
  // is deleted here. The same rule holds for addItem below.
  if (tab != nullptr && album.addNewTab(tab, nullptr, 0) == 0) delete tab;
  (void)album.isDupCategory("FOUND");

  if (TTab* current = album.getCurrentTab()) {
    TItem* item = TItem::fromFile(album.hWnd, "C:\\FUZZ\\NOWHERE.JPG", "caption",
                                  album.getPStrDict(), album.getPBagMngr(), current);
    if (item != nullptr && album.addItem(0, item, nullptr) == 0) delete item;
    // The same path again: refused as a duplicate, with the message box.
    item = TItem::fromFile(album.hWnd, "C:\\FUZZ\\NOWHERE.JPG", nullptr, album.getPStrDict(),
                           album.getPBagMngr(), current);
    if (item != nullptr && album.addItem(0, item, nullptr) == 0) delete item;
    CAN* pictures = current->getCan();
    // An album read from arbitrary bytes may have no container or an empty one, so the count is
    // tested before at(0).
    if (pictures != nullptr && pictures->count() > 0)
      album.removeItem(0, static_cast<TItem*>(pictures->at(0)), 0);
  }
  album.alphabetize(0);
  CAN* toc = album.getTOCCan();
  // With two entries or more, the first and the last are different objects.
  if (toc != nullptr && toc->count() >= 2)
    album.shuffleObjects(0, static_cast<TTOCItem*>(toc->at(0)),
                         static_cast<TTOCItem*>(toc->at(toc->count() - 1)));
  CAN* tabs = album.getCurrentTabCan();
  // Asking for three tabs before removing the last one leaves at least two for the show and the
  // save that follow.
  if (tabs != nullptr && tabs->count() >= 3)
    album.removeTab(static_cast<TTab*>(tabs->at(tabs->count() - 1)));
}

// A saved album opens again with status 0 and holds what was saved.
void reopens(const std::string& path, Shape expected) {
  // The album is given a pointer to view, so view is declared first and outlives it. The view lets
  // go of the album before the delete, so it is not left with a dangling pointer.
  NOTEBOOK view;
  TAlbum* again = new (std::nothrow) TAlbum(&view, path.c_str());
  check(again != nullptr, "an album can be made");
  view.setDocument(again);
  check(again->initialize(1, 0, 0) == ALBUM_OK, "a saved album opens with status 0");
  Shape got = shapeOf(*again);
  check(got.tabs == expected.tabs, "a saved album keeps its tabs");
  check(got.pictures == expected.pictures, "a saved album keeps its pictures");
  view.setDocument(nullptr);
  delete again;
}

void normalMode(const std::string& in, const std::string& out) {
  NOTEBOOK view;
  TAlbum* album = new (std::nothrow) TAlbum(&view, in.c_str());
  check(album != nullptr, "an album can be made");
  view.setDocument(album);
  // The status is ignored on purpose: an album that could not be read must still stand being
  // shown, searched, edited and saved.
  album->initialize(1, 0, 0);
  show(*album);
  search(*album);
  edit(*album);
  show(*album);
  if (album->save(0, out.c_str(), 1) == ALBUM_OK) {
    // The shape is taken after the edits, so the reopened file is compared with the edited album
    // and not with the input. A refused save is no broken promise and is passed over.
    Shape saved = shapeOf(*album);
    reopens(out, saved);
  }
  view.setDocument(nullptr);
  delete album;
}

// Neither album has a view here. Both are deleted on every path, since the source stays with this
// function after a merge.
void mergeMode(const std::string& in, const std::string& target) {
  TAlbum* source = new (std::nothrow) TAlbum(nullptr, in.c_str());
  check(source != nullptr, "an album can be made");
  int status = source->read(in.c_str(), 0, 0, 1);
  TAlbum* into = new (std::nothrow) TAlbum(nullptr, target.c_str());
  check(into != nullptr, "an album can be made");
  if (status == ALBUM_OK && into->initMerge(0, 0) == ALBUM_OK) {
    into->merge(source, 0, nullptr, 1);
    into->merge(source, 0, nullptr, 1);  // the second time every picture is already there
    // Taken after both merges and before the save, so it is what the saved file must hold.
    Shape merged = shapeOf(*into);
    if (into->saveMerge(into->fileName, 0, 1) == ALBUM_OK) reopens(target, merged);
  }
  delete into;
  delete source;
}

// The input is written again first, so the path change starts from the raw bytes whatever the
// earlier steps did to the file.
void changePaths(const std::string& in, const std::uint8_t* data, std::size_t size) {
  writeFile(in, data, size);
  char album[ALBUM_PATH_SIZE];
  std::snprintf(album, sizeof album, "%s", in.c_str());
  char from[] = "c:\\fuzz";
  // This is 17 characters against the 7 of from, so putting it in place of from makes a path 10
  // characters longer.
  char to[] = "d:\\moved\\pictures";
  int status = -1;
  CHANGEALBUMPATHS(from, to, album, 0, &status);
}

}  // namespace

void exerciseAlbumBytes(const std::uint8_t* data, std::size_t size) {
  // Makes the module object only when loading the library left none, so later inputs reuse it.
  if (libModule == nullptr) LIBMAIN(GetModuleHandle(ALBUM_MODULE_NAME), 0, 4096, nullptr);
  writeFile(IN, data, size);
  normalMode(IN, OUT);
  mergeMode(IN, MERGED);
  changePaths(IN, data, size);
  // Counted once the albums of both modes are deleted, and before the files are cleared away.
  check(memory().openHandles() == 0, "every file opened is closed again");
  memory().clear();  // the run gives back all it took, so the fuzzer sees no leak to look for
}

}  // namespace fuzzing
