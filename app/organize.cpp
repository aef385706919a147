/*
 * Copies, moves, places and sorts the pictures in an open album's tabs. Copying and moving share
 * one path: the pictures given are checked, each is copied into the target tab through the album's
 * own add, and a move then removes the originals. Placing and sorting instead build a complete new
 * order of the tab's elements, hand it to the container in one step and mark the album modified,
 * or do nothing when the order is already right. The text comparison behind the sort works on
 * plain strings and needs no album.
 */
#include "app/organize.h"

#include <algorithm>
#include <functional>
#include <new>
#include <numeric>
#include <set>

#include "app/edit.h"
#include "app/guarded.h"
#include "app/text.h"
#include "vellumoire/album.h"
#include "vellumoire/metadata/photo_facts.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/strings.h"

namespace app {

namespace {

std::string pathOf(const TItem& picture) {
  char path[PATH_TEXT_SIZE];
  picture.getPath(path, sizeof path);
  return path;
}

std::string nameOf(const TItem& picture) {
  char name[PATH_TEXT_SIZE];
  picture.getText(name, sizeof name);
  return name;
}

// The album adds to its current tab and the view places a new picture in the tab it shows.
void openTab(TAlbum& album, NOTEBOOK& view, TTab& tab) {
  // The album and the view each keep their own idea of the open tab, so both are compared; when
  // they already agree on this tab the view is not redrawn.
  if (album.curTab != &tab || view.shownTab() != &tab) {
    album.setCurrentTab(&tab);
    view.setTab(&tab, 0);
    view.showTab(&tab);
  }
}

// The pictures given are the album's, each once.
Outcome checkPictures(const std::vector<TItem*>& pictures) {
  std::set<const TItem*> seen;
  for (const TItem* p : pictures) {
    // A null pointer counts as having no owner and so ends as NotFound, like a picture that its
    // tab's container no longer lists.
    TTab* owner = p != nullptr ? p->owner() : nullptr;
    if (owner == nullptr || owner->getCan() == nullptr || owner->getCan()->indexOf(p) < 0)
      return Outcome::fail(Kind::NotFound, "a picture given is in no tab of the album");
    if (!seen.insert(p).second) return Outcome::fail(Kind::BadInput, "a picture is given twice");
  }
  return Outcome::ok();
}

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One picture copied into `to` through the album's own add: `added` is the copy the album
// took, NULL with Done when the tab held its path (the album said so).
Outcome copyOne(TAlbum& album, NOTEBOOK& view, TItem& picture, TTab& to, TItem*& added) {
  added = nullptr;
  openTab(album, view, to);
  // Captions, keys and path go into a new picture made for tab `to`; until addItem accepts it, it
  // belongs to this function.
  TItem* copy = TItem::copy(album.hWnd, picture, album.getPStrDict(), album.getPBagMngr(), &to);
  if (copy == nullptr) return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
  if (album.addItem(album.hWnd, copy, nullptr) != 0) {
    added = copy;
    return Outcome::ok();
  }
  // The refusal gives no reason, so it is worked out here: a path the tab holds means a duplicate,
  // anything else is told as lack of memory. This has to come before the delete, because it reads
  // the copy.
  bool duplicate = tabHoldsPathOf(to, *copy);
  delete copy;  // refused: still ours
  if (!duplicate) return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
  return Outcome::ok();
}

// All or nothing: every copy is made first; when one cannot be, those made are removed
// again. Only then, for a move, are the pictures copied removed from their tabs.
Outcome place(TAlbum& album, NOTEBOOK& view, const std::vector<TItem*>& pictures, TTab& to,
              Placed& placed, bool move) {
  placed = Placed();
  if (Outcome checked = checkPictures(pictures); !checked.done()) return checked;
  bool alone = pictures.size() == 1;
  std::vector<TItem*> copies, originals;
  // With room reserved here, the push_back calls after a successful add cannot throw, so no copy
  // gets into the tab without takeBack knowing of it.
  copies.reserve(pictures.size());
  originals.reserve(pictures.size());
  auto takeBack = [&] {
    for (TItem* copy : copies) removePicture(album, view, to, *copy);  // destroyed
    placed = Placed();
  };
  try {
    for (TItem* picture : pictures) {
      if (move && picture->owner() == &to) continue;  // already there
      // A single picture skips this test and goes on to the album's add, whose refusal then shows
      // the message to the user.
      if (!alone && tabHoldsPathOf(to, *picture)) {
        // Of many, those the tab holds are told once, in the summary, not each in a message.
        placed.already.push_back(displayPath(pathOf(*picture)));
        continue;
      }
      std::string path = pathOf(*picture);
      TItem* copy = nullptr;
      if (Outcome copied = copyOne(album, view, *picture, to, copy); !copied.done()) {
        takeBack();
        return copied;
      }
      if (copy == nullptr) {
        placed.already.push_back(displayPath(path));
        continue;
      }
      copies.push_back(copy);
      originals.push_back(picture);
    }
    // No copy was made in this case, so there is nothing to take back.
    if (alone && !placed.already.empty())
      return Outcome::fail(Kind::Conflict,
                           placed.already.front() + " is in tab '" + tabNameOf(to) + "' already");
  } catch (const std::bad_alloc&) {
    // The copies are removed before the exception goes on, so running out of memory halfway leaves
    // the tab without them.
    takeBack();
    throw;
  }
  placed.placed = static_cast<int>(copies.size());
  // `originals` holds only pictures whose copy was added, so one left out as already held keeps
  // its place in its own tab. The removal destroys the picture, which is why it waits until no
  // copy can fail any more.
  if (move)
    for (TItem* picture : originals) removePicture(album, view, *picture->owner(), *picture);
  return Outcome::ok();
}

std::string folded(const std::string& text) {
  std::string s = text;
  platform::AnsiLower(s.data());
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// With 2 placed and 1 already held, the verb "moved" and the tab Travel, this gives "2 pictures
// moved to Travel; 1 picture is already in Travel". With none placed and some held only the second
// half is written; with neither, the line says "0 pictures".
std::string Placed::summary(const char* verb, const std::string& utf8Tab) const {
  std::string line;
  if (placed > 0 || already.empty())
    line = plural(static_cast<std::size_t>(placed), "picture", "pictures") + " " + verb + " to " +
           utf8Tab;
  if (!already.empty()) {
    if (!line.empty()) line += "; ";
    line += plural(already.size(), "picture is", "pictures are") + " already in " + utf8Tab;
  }
  return line;
}

// The view goes back to the tab it showed: the person stays where the pictures were chosen.
Outcome keepingTheView(TAlbum& album, NOTEBOOK& view, const std::function<Outcome()>& work) {
  TTab* shown = view.shownTab();
  Outcome outcome = guarded(work);
  // Runs for a failed outcome as well, since the copying opens the target tab before it knows
  // whether the add will succeed.
  if (shown != nullptr && view.shownTab() != shown) openTab(album, view, *shown);
  return outcome;
}

Outcome copyPictures(TAlbum& album, NOTEBOOK& view, const std::vector<TItem*>& pictures,
                     TTab& to, Placed& placed) {
  return keepingTheView(album, view, [&] { return place(album, view, pictures, to, placed, false); });
}

Outcome movePictures(TAlbum& album, NOTEBOOK& view, const std::vector<TItem*>& pictures,
                     TTab& to, Placed& placed) {
  return keepingTheView(album, view, [&] { return place(album, view, pictures, to, placed, true); });
}

Outcome placePictures(TAlbum& album, TTab& tab, const std::vector<TItem*>& pictures,
                      TItem* before) {
  return guarded([&] {
    CAN* can = tab.getCan();
    if (can == nullptr) return Outcome::fail(Kind::NotFound, "the tab holds no pictures");
    // Serves twice: it finds a picture given twice, and below it tells which elements to leave out
    // of their old places.
    std::set<const WNDTHING*> moving;
    for (TItem* p : pictures) {
      if (p == nullptr || can->indexOf(p) < 0)
        return Outcome::fail(Kind::NotFound,
                             "a picture given is not in tab '" + tabNameOf(tab) + "'");
      if (!moving.insert(p).second) return Outcome::fail(Kind::BadInput, "a picture is given twice");
    }
    if (before != nullptr && can->indexOf(before) < 0)
      return Outcome::fail(Kind::NotFound, "the place given is not in tab '" + tabNameOf(tab) + "'");
    if (before != nullptr && moving.count(before) != 0)
      return Outcome::fail(Kind::BadInput, "a picture cannot be put before itself");
    std::vector<WNDTHING*> order;
    order.reserve(static_cast<std::size_t>(can->count()));
    // Each element that stays is taken over in its old order, and the moved ones go in as a block
    // just ahead of `before`. With A B C D, pictures D, A and `before` C: A is skipped, B is kept,
    // then D, A and C are added and D is skipped, giving B D A C.
    for (WNDTHING* e : can->elements()) {
      if (e == before) order.insert(order.end(), pictures.begin(), pictures.end());
      if (moving.count(e) == 0) order.push_back(e);
    }
    if (before == nullptr) order.insert(order.end(), pictures.begin(), pictures.end());
    if (order == can->elements()) return Outcome::ok();
    can->reorder(order);
    album.modified(1);
    return Outcome::ok();
  });
}

Outcome placePicture(TAlbum& album, TTab& tab, TItem& picture, int index) {
  return guarded([&] {
    CAN* can = tab.getCan();
    int at = can != nullptr ? can->indexOf(&picture) : -1;
    if (at < 0)
      return Outcome::fail(Kind::NotFound, "the picture is not in tab '" + tabNameOf(tab) + "'");
    int n = can->count();
    if (index < 0 || index >= n)
      return Outcome::fail(Kind::BadInput, "a place in tab '" + tabNameOf(tab) + "' is 1 to " +
                                               std::to_string(n));
    if (index == at) return Outcome::ok();
    // Before the picture now at the place asked for, counted without the one that moves.
    TItem* before = nullptr;
    // Moving towards the end closes the gap the picture leaves, so the neighbour lies one further
    // on. In A B C D, A to place 2 goes before D (3), giving B C A D; D to place 1 goes before B
    // (1), giving A D B C. A to place 3 gives 4, past the last, so `before` stays null and the
    // picture goes to the end.
    int after = index < at ? index : index + 1;
    if (after < n) before = static_cast<TItem*>(can->at(after));
    return placePictures(album, tab, {&picture}, before);
  });
}

bool naturalLess(const std::string& a, const std::string& b) {
  std::string x = folded(a), y = folded(b);
  std::size_t i = 0, j = 0;
  while (i < x.size() && j < y.size()) {
    if (isDigit(x[i]) && isDigit(y[j])) {
      // Digit runs are compared as text without their leading zeros, the longer run being the
      // larger number, so no run is too long for an integer type. For img_2 and img_10 the lengths
      // 1 and 2 decide; 007 and 7 are equal here and the comparison goes on after them.
      std::size_t si = i, sj = j;
      while (si < x.size() && x[si] == '0') ++si;
      while (sj < y.size() && y[sj] == '0') ++sj;
      std::size_t ei = si, ej = sj;
      while (ei < x.size() && isDigit(x[ei])) ++ei;
      while (ej < y.size() && isDigit(y[ej])) ++ej;
      if (ei - si != ej - sj) return ei - si < ej - sj;
      int c = x.compare(si, ei - si, y, sj, ej - sj);
      if (c != 0) return c < 0;
      i = ei;
      j = ej;
      continue;
    }
    // Compared as unsigned so that bytes above 127 come after the ASCII letters whether or not
    // char is signed.
    unsigned char ci = static_cast<unsigned char>(x[i]), cj = static_cast<unsigned char>(y[j]);
    if (ci != cj) return ci < cj;
    ++i;
    ++j;
  }
  // At least one text is used up here, so a comes first only when b has something left: "img" is
  // before "img2". Texts that end together are a tie, false both ways.
  return x.size() - i < y.size() - j;
}

bool listingLess(const std::string& a, const std::string& b) {
  if (naturalLess(a, b)) return true;
  // What is left is a natural tie, such as IMG_01 and IMG_1, and the bytes settle it: '0' is
  // before '1'.
  if (naturalLess(b, a)) return false;
  return a < b;
}

std::vector<int> sortedPlaces(const std::vector<std::string>& names,
                              const std::vector<std::string>& dates, SortBy by) {
  std::vector<int> places(names.size());
  std::iota(places.begin(), places.end(), 0);
  // The sort is stable, so pictures that tie on everything keep their present order. `dates` is
  // read only when sorting by date and must then have one entry for each name.
  std::stable_sort(places.begin(), places.end(), [&](int a, int b) {
    if (by == SortBy::Date) {
      const std::string& da = dates[static_cast<std::size_t>(a)];
      const std::string& db = dates[static_cast<std::size_t>(b)];
      if (da.empty() != db.empty()) return db.empty();  // the unknown go last
      if (da != db) return da < db;
    }
    return naturalLess(names[static_cast<std::size_t>(a)], names[static_cast<std::size_t>(b)]);
  });
  return places;
}

Outcome sortTab(TAlbum& album, TTab& tab, SortBy by) {
  return guarded([&] {
    CAN* can = tab.getCan();
    if (can == nullptr || can->count() < 2) return Outcome::ok();
    // A copy of the present order: `names`, `dates` and the sorted places all index into it, and
    // it is compared with the new order at the end.
    std::vector<WNDTHING*> now = can->elements();
    std::vector<std::string> names, dates;
    for (WNDTHING* e : now) {
      const TItem& picture = *static_cast<const TItem*>(e);
      names.push_back(nameOf(picture));
      if (by == SortBy::Date) {
        metadata::PhotoFacts facts;
        std::string why;
        if (metadata::readPhotoFacts(pathOf(picture).c_str(), facts, why)) {
          dates.push_back(metadata::takenOrModified(facts));
        } else if (facts.missing) {
          // The empty entry also keeps `dates` in step with `names`, which sortedPlaces relies on.
          dates.emplace_back();  // no date: last
        } else if (why == metadata::OUT_OF_MEMORY) {
          return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
        } else {
          // A file that is there but cannot be read would be put last on a passing fault.
          return Outcome::fail(Kind::BadPicture, displayPath(pathOf(picture)) + ": " + why +
                                                     "; the tab was not sorted");
        }
      }
    }
    std::vector<int> places = sortedPlaces(names, dates, by);
    std::vector<WNDTHING*> order;
    order.reserve(now.size());
    for (int i : places) order.push_back(now[static_cast<std::size_t>(i)]);
    if (order == now) return Outcome::ok();
    can->reorder(order);
    album.modified(1);
    return Outcome::ok();
  });
}

// Walks the elements of the album's tab container, passing over those that are not tabs; a path
// held in several tabs comes out once.
std::unordered_set<std::string> heldPaths(TAlbum& album) {
  std::unordered_set<std::string> paths;
  CAN* tabs = album.getCurrentTabCan();
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
    WNDTHING* e = tabs->at(i);
    if (e == nullptr || e->type() != TYPE_TAB) continue;
    CAN* pictures = static_cast<TTab*>(e)->getCan();
    for (int j = 0; pictures != nullptr && j < pictures->count(); ++j)
      paths.insert(pathOf(*static_cast<TItem*>(pictures->at(j))));
  }
  return paths;
}

}  // namespace app
