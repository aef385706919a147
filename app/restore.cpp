/*
 * Puts pictures and tabs back in their places in an album. A picture is built and added to its
 * tab; moving pictures or a tab works out the complete new order first and hands it to the
 * container in one call, so a refused request leaves the order as it was. Both moves return early
 * when nothing would change, and mark the album modified only after the new order stands.
 */
#include "app/restore.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/edit.h"
#include "app/guarded.h"
#include "app/text.h"
#include "vellumoire/album.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

namespace app {

Outcome putBackPicture(TAlbum& album, NOTEBOOK& view, TTab& tab, const std::string& ansiPath,
                       const std::string& ansiCaption, std::uint32_t key) {
  return guarded([&] {
    // The album adds to its current tab and the view places the picture in the tab it shows.
    if (album.curTab != &tab || view.shownTab() != &tab) {
      album.setCurrentTab(&tab);
      view.setTab(&tab, 0);
      view.showTab(&tab);
    }
    TItem* picture = TItem::fromFile(album.hWnd, ansiPath.c_str(),
                                     ansiCaption.empty() ? nullptr : ansiCaption.c_str(),
                                     album.getPStrDict(), album.getPBagMngr(), &tab, key);
    if (picture == nullptr) return Outcome::fail(Kind::OutOfMemory, "out of memory; the picture was not put back");
    if (album.addItem(album.hWnd, picture, nullptr) != 0) return Outcome::ok();
    // Asked before the delete, because the test reads the refused picture. It tells a path already
    // in the tab from a failure to add.
    bool duplicate = tabHoldsPathOf(tab, *picture);
    delete picture;  // refused: still ours
    if (!duplicate) return Outcome::fail(Kind::OutOfMemory, "out of memory; the picture was not put back");
    return Outcome::fail(Kind::Conflict,
                         displayPath(ansiPath) + " is in tab '" + tabNameOf(tab) + "' already");
  });
}

Outcome placePicturesAt(TAlbum& album, TTab& tab, const std::vector<TItem*>& pictures,
                        const std::vector<int>& places) {
  return guarded([&] {
    if (pictures.size() != places.size()) return Outcome::fail(Kind::BadInput, "a place for each picture");
    CAN* can = tab.getCan();
    if (can == nullptr) return Outcome::fail(Kind::NotFound, "the tab holds no pictures");
    std::vector<std::pair<int, TItem*>> placed;
    placed.reserve(pictures.size());
    // Sets make the membership and repeat tests below quick, and the merge uses the moving set
    // again to skip pictures being placed.
    std::unordered_set<const WNDTHING*> moving, held(can->elements().begin(), can->elements().end());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      if (pictures[i] == nullptr || held.count(pictures[i]) == 0)
        return Outcome::fail(Kind::NotFound, "a picture given is not in tab '" + tabNameOf(tab) + "'");
      if (!moving.insert(pictures[i]).second) return Outcome::fail(Kind::BadInput, "a picture is given twice");
      placed.emplace_back(places[i], pictures[i]);
    }
    // Stable, so pictures given the same place go in one after another as the caller listed them.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<WNDTHING*> order;
    order.reserve(can->elements().size());
    std::size_t next = 0;  // the next of `placed` to go in
    for (WNDTHING* e : can->elements()) {
      if (moving.count(e) != 0) continue;
      // The size of the new order is the place about to be filled. With A B C D and D going to 1,
      // A goes in first, then D at size 1, then B and C: A D B C. A negative place goes in at the
      // front; places never reached are appended after the loop.
      while (next < placed.size() && placed[next].first <= static_cast<int>(order.size()))
        order.push_back(placed[next++].second);
      order.push_back(e);
    }
    while (next < placed.size()) order.push_back(placed[next++].second);
    if (order == can->elements()) return Outcome::ok();
    can->reorder(order);
    album.modified(1);
    return Outcome::ok();
  });
}

Outcome placeTab(TAlbum& album, TTab& tab, int index) {
  return guarded([&] {
    CAN* tabs = album.getCurrentTabCan();
    int at = tabs != nullptr ? tabs->indexOf(&tab) : -1;
    if (at < 0) return Outcome::fail(Kind::NotFound, "the tab is not in the album");
    int last = tabs->count() - 1;
    // The tab was found, so there is at least one and the last place is 0 or more.
    if (index > last) index = last;
    if (index < 0) index = 0;
    if (index == at) return Outcome::ok();
    // A copy, since the reorder below changes the container's own list and a failure needs the old
    // one.
    const std::vector<WNDTHING*> before = tabs->elements();
    std::vector<WNDTHING*> order;
    order.reserve(before.size());
    for (WNDTHING* e : before)
      if (e != &tab) order.push_back(e);
    // The place counts the tabs without the moved one, so it is also the final place: B of A B C D
    // going to 2 is put into A C D, giving A C B D.
    order.insert(order.begin() + index, &tab);
    tabs->reorder(order);
    album.createTOC(album.hWnd);
    // An incomplete table of contents gets one more try. If that fails too, the old order is
    // restored before the contents are made again, since they follow the tabs.
    if (!contentsComplete(album)) album.createTOC(album.hWnd);
    if (!contentsComplete(album)) {
      tabs->reorder(before);
      album.createTOC(album.hWnd);
      return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
    }
    album.modified(1);
    return Outcome::ok();
  });
}

}  // namespace app
