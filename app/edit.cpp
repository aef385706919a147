/*
 * Edits an open album's tabs and pictures, turning the 0 or NULL by which the album's own calls
 * report failure into an Outcome. Text is converted to the album's ANSI form and checked first,
 * and names are compared in that form without regard to letter case. The tabs and the table of
 * contents must agree, so adding, renaming or exchanging tabs checks or remakes the contents,
 * tries a failed remake once more, and otherwise takes the edit back. The edits run inside
 * guarded, which turns std::bad_alloc into an OutOfMemory outcome.
 */
#include "app/edit.h"

#include <new>

#include "app/guarded.h"
#include "app/text.h"
#include "vellumoire/album.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "vellumoire/platform/strings.h"

namespace app {

namespace {

// Room for a tab name and its terminator; tabName lets through at most 79 bytes, so a name it
// accepted is never cut here.
constexpr int NAME_SIZE = 128;
constexpr const char* NOT_ADDED = "out of memory; the picture was not added";

// Lower-cases a copy for comparison. The buffer starts as zeros and at most 127 bytes are copied,
// so it stays terminated; longer texts are compared by their first 127 bytes.
std::string folded(const char* text) {
  char buf[NAME_SIZE] = {};
  for (int i = 0; i < NAME_SIZE - 1 && text[i] != '\0'; ++i) buf[i] = text[i];
  platform::AnsiLower(buf);
  return buf;
}

// The type is checked before the cast, so an empty slot or an element of another type comes back
// as NULL and the callers pass over it.
TTab* tabAt(CAN& tabs, int i) {
  WNDTHING* e = tabs.at(i);
  return e != nullptr && e->type() == TYPE_TAB ? static_cast<TTab*>(e) : nullptr;
}

// Another tab than `except` whose name differs from ansiName at most in letter case.
TTab* otherTabNamed(TAlbum& album, const std::string& ansiName, const TTab* except) {
  CAN* tabs = album.getCurrentTabCan();
  std::string wanted = folded(ansiName.c_str());
  char name[NAME_SIZE];
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
    TTab* tab = tabAt(*tabs, i);
    if (tab == nullptr || tab == except) continue;
    tab->getName(name, sizeof name);
    if (folded(name) == wanted) return tab;
  }
  return nullptr;
}

// The table of contents made again from the tabs; false when an entry was left out for want
// of memory.
bool remakeContents(TAlbum& album) {
  album.createTOC(album.hWnd);
  return contentsComplete(album);
}

// Quotes the name as the existing tab spells it, which may differ in letter case from the name
// asked for.
Outcome nameTaken(const TTab& tab) {
  return Outcome::fail(Kind::Conflict,
                       "the album already has a tab named '" + tabNameOf(tab) + "'");
}

}  // namespace

TTab* findTab(TAlbum& album, const std::string& ansiName) {
  CAN* tabs = album.getCurrentTabCan();
  if (tabs == nullptr) return nullptr;
  // The first match by letter case is only remembered, since an exact one may follow: with tabs
  // "PARIS" and "Paris", "Paris" finds the second and "paris" the first.
  TTab* sameButCase = nullptr;
  std::string wanted = folded(ansiName.c_str());
  char name[NAME_SIZE];
  for (int i = 0; i < tabs->count(); ++i) {
    TTab* tab = tabAt(*tabs, i);
    if (tab == nullptr) continue;
    tab->getName(name, sizeof name);
    if (ansiName == name) return tab;
    if (sameButCase == nullptr && folded(name) == wanted) sameButCase = tab;
  }
  return sameButCase;
}

// Entries are matched by the tab they point to, not by name. Look an entry up again after the
// contents are remade instead of keeping the pointer.
TTOCItem* entryOfTab(TAlbum& album, const TTab* tab) {
  CAN* toc = album.getTOCCan();
  for (int i = 0; toc != nullptr && i < toc->count(); ++i) {
    WNDTHING* e = toc->at(i);
    if (e != nullptr && e->type() == TYPE_ENTRY && static_cast<TTOCItem*>(e)->tab == tab)
      return static_cast<TTOCItem*>(e);
  }
  return nullptr;
}

bool tabHoldsPathOf(TTab& tab, const TItem& picture) {
  CAN* pictures = tab.getCan();
  char path[PATH_TEXT_SIZE], other[PATH_TEXT_SIZE];
  picture.getPath(path, sizeof path);
  for (int i = 0; pictures != nullptr && i < pictures->count(); ++i) {
    static_cast<TItem*>(pictures->at(i))->getPath(other, sizeof other);
    if (platform::lstrcmp(path, other) == 0) return true;
  }
  return false;
}

// Compares counts only: 5 tabs with 4 entries is incomplete. An album without a tab container
// counts as 0 tabs, but a missing table of contents is incomplete even then.
bool contentsComplete(TAlbum& album) {
  CAN* tabs = album.getCurrentTabCan();
  CAN* toc = album.getTOCCan();
  return toc != nullptr && (tabs == nullptr ? 0 : tabs->count()) == toc->count();
}

std::string tabNameOf(const TTab& tab) {
  char name[NAME_SIZE];
  tab.getName(name, sizeof name);
  return utf8(name);
}

Outcome tabName(const std::string& utf8Name, std::string& ansiName) {
  return guarded([&] {
    std::string why;
    if (!ansi(utf8Name, ansiName, why)) return Outcome::fail(Kind::BadInput, why);
    // The limit applies to the converted bytes, since those are what the album stores, not to the
    // UTF-8 length.
    if (ansiName.empty() || ansiName.size() > TAB_NAME_MAX) {
      // A letter beyond Windows-1252 is stored as a reference of several bytes: say so.
      std::string stored = !ansiName.empty() && ansiName.size() != utf8Name.size()
                               ? " (it takes " + std::to_string(ansiName.size()) +
                                     " as the album stores it: a letter beyond Windows-1252 "
                                     "takes several)"
                               : "";
      return Outcome::fail(Kind::BadInput, "'" + utf8Name + "': a tab name has 1 to " +
                                               std::to_string(TAB_NAME_MAX) + " characters" +
                                               stored);
    }
    return Outcome::ok();
  });
}

Outcome newTab(TAlbum& album, const std::string& utf8Name, TTab*& made) {
  return guarded([&] {
    made = nullptr;
    std::string name;
    if (Outcome named = tabName(utf8Name, name); !named.done()) return named;
    return addTab(album, name, made);
  });
}

Outcome addTab(TAlbum& album, const std::string& name, TTab*& made) {
  return guarded([&] {
    made = nullptr;
    // Asked before the tab is created, so that a refusal by addNewTab below can be reported as
    // lack of memory and not as a name conflict.
    if (TTab* other = otherTabNamed(album, name, nullptr)) return nameTaken(*other);
    TTab* tab = TTab::create(album.hWnd, name.c_str(), album.getPStrDict(), album.getPBagMngr());
    if (tab == nullptr) return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
    if (album.addNewTab(tab, nullptr, 0) == 0) {
      // A refused tab stays the caller's. No tab of the name is there, so memory ran out.
      delete tab;
      return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
    }
    // The contents are remade only when adding the tab left them incomplete. From here the album
    // owns the tab, so taking it back goes through removeTab, not delete.
    if (!contentsComplete(album) && !remakeContents(album) && !remakeContents(album)) {
      album.removeTab(tab);  // the tab is destroyed
      remakeContents(album);
      return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
    }
    // Set last, so the caller sees NULL after every failure and never a pointer to a tab that was
    // taken back.
    made = tab;
    return Outcome::ok();
  });
}

Outcome renameTab(TAlbum& album, TTab& tab, const std::string& utf8Name) {
  return guarded([&] {
    std::string name;
    if (Outcome named = tabName(utf8Name, name); !named.done()) return named;
    // Two categories of one name (in any letter case) are not allowed, as when a tab is added.
    if (TTab* other = otherTabNamed(album, name, &tab)) return nameTaken(*other);
    // The old name is kept in its ANSI form, ready to be given back if the contents cannot follow.
    char before[NAME_SIZE];
    tab.getName(before, sizeof before);
    if (tab.rename(name.c_str()) == 0) return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
    album.tabModified(&tab);
    if (!remakeContents(album) && !remakeContents(album)) {
      // The name goes back before the contents are remade, because they are built from the tabs.
      tab.rename(before);
      album.tabModified(&tab);
      remakeContents(album);
      return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
    }
    album.modified(1);
    return Outcome::ok();
  });
}

Outcome exchangeTabs(TAlbum& album, TTab& first, TTab& second) {
  return guarded([&] {
    if (&first == &second) return Outcome::ok();
    TTOCItem* entryA = entryOfTab(album, &first);
    TTOCItem* entryB = entryOfTab(album, &second);
    // The read leaves out an entry it had no memory for.
    if (entryA == nullptr || entryB == nullptr)
      return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
    album.shuffleObjects(album.hWnd, entryA, entryB);
    // The table of contents follows the tabs; when it cannot, the tabs go back.
    if (remakeContents(album) || remakeContents(album)) return Outcome::ok();
    // The failed remakes went over the table, so the entries found earlier are not used again. If
    // either tab now lacks an entry, the exchange cannot be undone this way.
    entryA = entryOfTab(album, &first);
    entryB = entryOfTab(album, &second);
    if (entryA != nullptr && entryB != nullptr) {
      // Exchanging the same two tabs a second time restores their order.
      album.shuffleObjects(album.hWnd, entryA, entryB);
      remakeContents(album);
    }
    return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
  });
}

Outcome addPicture(TAlbum& album, NOTEBOOK& view, TTab& tab, const std::string& ansiPath,
                   const std::string& ansiCaption, const std::uint32_t* contentKey) {
  return guarded([&] {
    // The album adds to its current tab and the view places the picture in the tab it shows.
    if (album.curTab != &tab || view.shownTab() != &tab) {
      album.setCurrentTab(&tab);
      view.setTab(&tab, 0);
      view.showTab(&tab);
    }
    // An empty caption is passed as NULL, meaning no caption.
    const char* caption = ansiCaption.empty() ? nullptr : ansiCaption.c_str();
    // The key comes by pointer so that a key of 0 still differs from no key; without one, the
    // other form of fromFile is called.
    TItem* picture =
        contentKey != nullptr
            ? TItem::fromFile(album.hWnd, ansiPath.c_str(), caption, album.getPStrDict(),
                              album.getPBagMngr(), &tab, *contentKey)
            : TItem::fromFile(album.hWnd, ansiPath.c_str(), caption, album.getPStrDict(),
                              album.getPBagMngr(), &tab);
    if (picture == nullptr) return Outcome::fail(Kind::OutOfMemory, NOT_ADDED);
    if (album.addItem(album.hWnd, picture, nullptr) != 0) return Outcome::ok();
    // Must be asked before the delete, as it reads the picture's path. The refused picture is not
    // in the tab, so it cannot match itself.
    bool duplicate = tabHoldsPathOf(tab, *picture);
    delete picture;  // refused: still ours
    if (!duplicate) return Outcome::fail(Kind::OutOfMemory, NOT_ADDED);
    return Outcome::fail(Kind::Conflict,
                         displayPath(ansiPath) + " is in tab '" + tabNameOf(tab) + "' already");
  });
}

Outcome removePicture(TAlbum& album, NOTEBOOK& view, TTab& tab, TItem& picture) {
  return guarded([&] {
    // Album and view are both brought to the tab before the picture is selected, and the removal
    // comes last because it destroys the picture that select needs.
    album.setCurrentTab(&tab);
    view.setTab(&tab, 0);
    view.select(&picture);
    album.removeItem(album.hWnd, &picture, 0);  // picture is destroyed: not used again
    return Outcome::ok();
  });
}

Outcome setCaption(TAlbum& album, TItem& picture, const std::string& utf8Text) {
  return guarded([&] {
    std::string text, why;
    if (!ansi(utf8Text, text, why)) return Outcome::fail(Kind::BadInput, why);
    if (picture.setCaption(text.c_str()) == 0) return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
    // Reached only once the caption is set, so a refused text or a failed setCaption does not mark
    // the album as changed.
    album.modified(1);
    return Outcome::ok();
  });
}

}  // namespace app
