// Taking the page's changes back and making them again. Each step keeps what it changed as
// texts (paths, captions, keys, places), never pointers, so that it acts on the pictures as
// they are when it is replayed, through the application's actions, or is refused when they
// are gone.

#include <algorithm>
#include <set>

#include "app/edit.h"
#include "app/organize.h"
#include "app/restore.h"
#include "app/rewrite_plan.h"
#include "app/text.h"
#include "vellumoire/album.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/strings.h"
#include "web/session.h"

namespace web {

namespace {

// Keeps the page's changes as steps in two lists and replays them in either direction. A change
// enters through record; replay takes the newest step from one list, lets applyStep carry it out
// and, if that succeeds, puts it on the other. Tabs are named by id and pictures by key and path,
// so a step still fits after the objects were destroyed and built anew. For this a restored tab
// must get its old id back, and a restored picture its old key. The helpers that take out or put
// back tell a refusal in why.
constexpr std::size_t kSteps = 100;  // kept while the server runs

}  // namespace

// The index can be passed by a caller that is already walking the tab, which saves looking it up
// for each picture. With a negative one it is looked up, and it is -1 when the tab has no
// container.
AlbumSession::Shot AlbumSession::shotOf(TTab& tab, TItem& picture, int index) const {
  Shot shot;
  char text[PATH_TEXT_SIZE];
  picture.getPath(text, sizeof text);
  shot.path = text;
  std::vector<char> caption(4096);
  picture.getCaption(caption.data(), static_cast<int>(caption.size()));
  shot.caption = caption.data();
  shot.key = picture.key();
  shot.index = index >= 0 ? index : tab.getCan() != nullptr ? tab.getCan()->indexOf(&picture) : -1;
  return shot;
}

std::vector<AlbumSession::Shot> AlbumSession::shotsOf(TTab& tab) const {
  std::vector<Shot> shots;
  CAN* can = tab.getCan();
  for (int i = 0; can != nullptr && i < can->count(); ++i) {
    shots.push_back(shotOf(tab, *static_cast<TItem*>(can->at(i)), i));
  }
  return shots;
}

AlbumSession::TabShot AlbumSession::tabShotOf(TTab& tab) {
  TabShot shot;
  char name[TAB_NAME_MAX + 2];
  tab.getName(name, sizeof name);
  shot.name = name;
  shot.id = idOfTab(&tab);
  shot.index = indexOfTab(&tab);
  // Kept as a flag and not as a pointer, since a tab that is put back is a new object.
  shot.found = album_->foundTab == &tab;
  shot.pictures = shotsOf(tab);
  return shot;
}

// Matches by key and path alone. A picture is therefore still found after its caption or its place
// has changed, and the caption step depends on that. Where two pictures share key and path, the
// first in the tab is returned.
TItem* AlbumSession::findShot(TTab* tab, const Shot& shot) const {
  CAN* can = tab != nullptr ? tab->getCan() : nullptr;
  char text[PATH_TEXT_SIZE];
  for (int i = 0; can != nullptr && i < can->count(); ++i) {
    auto* picture = static_cast<TItem*>(can->at(i));
    picture->getPath(text, sizeof text);
    if (picture->key() == shot.key && platform::lstrcmp(text, shot.path.c_str()) == 0) return picture;
  }
  return nullptr;
}

// Adds a finished change to the undo list. While a step is being replayed this does nothing, so
// replaying cannot add steps of its own or empty the redo list.
void AlbumSession::record(Step step) {
  if (replaying_) return;
  try {
    undo_.push_back(std::move(step));
    // The oldest step goes first: with 100 kept, recording the 101st erases the one at the front.
    if (undo_.size() > kSteps) undo_.erase(undo_.begin());
    // The undone steps were meant for the album as it stood before this change, so they can no
    // longer be made again.
    redo_.clear();
  } catch (const std::bad_alloc&) {
    // The change itself has been made by now. Without its step the older ones would be replayed on
    // an album they do not match, so both lists are emptied.
    forgetSteps();
  }
}

void AlbumSession::forgetSteps() {
  undo_.clear();  // no step is better than a wrong one
  redo_.clear();
}

// Gives a tab that was put back its former id, because other steps still name it by that id. If
// the tab had been 4 and numberTabs gave the new object 9, the entry for 9 is erased and 4 leads
// to the tab. The id must be free, which putTabBack checks before it starts.
void AlbumSession::giveId(TTab* tab, int id) {
  numberTabs();
  for (auto& [t, given] : tabIds_) {
    if (t != tab) continue;
    tabOfId_.erase(given);
    given = id;
    tabOfId_[id] = tab;
    return;
  }
}

// Works in two passes: all the shots are matched to pictures first, and only then is anything
// removed. A shot without a match thus leaves the tab untouched.
bool AlbumSession::takePicturesOut(TTab& tab, const std::vector<Shot>& shots, std::string& why) {
  // Each shot names a picture of its own, also where a tab holds one picture twice.
  std::vector<TItem*> pictures;
  std::set<const TItem*> taken;
  CAN* can = tab.getCan();
  char text[PATH_TEXT_SIZE];
  // Answers the picture at place i if it fits the shot and no earlier shot has claimed it. With
  // the same picture at places 2 and 5, two equal shots claim one each and not the first one
  // twice.
  auto at = [&](int i, const Shot& shot) -> TItem* {
    auto* p = can != nullptr ? static_cast<TItem*>(can->at(i)) : nullptr;
    if (p == nullptr || p->key() != shot.key || taken.count(p) != 0) return nullptr;
    p->getPath(text, sizeof text);
    return platform::lstrcmp(text, shot.path.c_str()) == 0 ? p : nullptr;
  };
  for (const Shot& shot : shots) {
    // At its place first, where it is unless the tab changed since.
    TItem* found = at(shot.index, shot);
    for (int i = 0; found == nullptr && can != nullptr && i < can->count(); ++i) found = at(i, shot);
    if (found == nullptr) {
      why = app::displayPath(shot.path) + " is no longer there";
      return false;
    }
    taken.insert(found);
    pictures.push_back(found);
  }
  // Removal goes by pointer, because each removal shifts the places of the pictures behind it.
  for (TItem* p : pictures) app::removePicture(*album_, view_, tab, *p);  // destroyed
  return true;
}

// Adds the pictures at the end of the tab one by one, then sends them all to their old places
// together. On failure, those already added are removed again.
bool AlbumSession::putPicturesBack(TTab& tab, const std::vector<Shot>& shots, std::string& why) {
  std::vector<TItem*> put;
  std::vector<int> places;
  put.reserve(shots.size());
  places.reserve(shots.size());
  for (const Shot& shot : shots) {
    // This makes a new picture. It is given the old key so that other steps in the lists can still
    // find it.
    app::Outcome added = app::putBackPicture(*album_, view_, tab, shot.path, shot.caption, shot.key);
    CAN* can = tab.getCan();
    if (!added.done() || can == nullptr || can->count() == 0) {
      why = added.done() ? "the picture was not put back" : added.words;
      // Those put back already go again: a step is made whole or not at all.
      for (TItem* p : put) app::removePicture(*album_, view_, tab, *p);  // destroyed
      return false;
    }
    auto* last = static_cast<TItem*>(can->at(can->count() - 1));  // where the view adds it
    // Confirms that the last picture is the one just added before its pointer is kept, since the
    // rollback would otherwise destroy another one.
    if (last->key() != shot.key) {
      why = "the picture was not put back";
      for (TItem* p : put) app::removePicture(*album_, view_, tab, *p);
      return false;
    }
    put.push_back(last);
    // Runs parallel to put. If b and d were taken from a b c d e, the tab reads a c e b d at the
    // end of this loop; b to place 1 gives a b c e d, then d to place 3 gives a b c d e.
    places.push_back(shot.index);
  }
  // Each at its place: the lowest first, so that every place counts the pictures before it
  // as they were.
  if (!put.empty() && !app::placePicturesAt(*album_, tab, put, places).done()) {
    why = "the pictures could not be put at their places";
    for (TItem* p : put) app::removePicture(*album_, view_, tab, *p);
    return false;
  }
  view_.note("reorder", true, true, false);
  return true;
}

// Removes a tab only if it holds the same pictures in the same order as the shot. Pictures added
// since would be destroyed with it, and the shot could not bring them back. Captions are not
// compared.
bool AlbumSession::takeTabOut(const TabShot& shot, std::string& why) {
  TTab* tab = tabById(shot.id);
  if (tab == nullptr) {
    why = "tab " + app::utf8(shot.name) + " is no longer there";
    return false;
  }
  std::vector<Shot> now = shotsOf(*tab);
  bool same = now.size() == shot.pictures.size();
  for (std::size_t i = 0; same && i < now.size(); ++i)
    same = now[i].key == shot.pictures[i].key && now[i].path == shot.pictures[i].path;
  if (!same) {
    why = "the pictures of tab " + app::tabNameOf(*tab) + " have changed since";
    return false;
  }
  album_->removeTab(tab);  // destroyed with its pictures
  return true;
}

// Builds the tab anew from its shot: made, moved to its place, filled, then given its old id. A
// failure on the way removes the new tab again.
bool AlbumSession::putTabBack(const TabShot& shot, std::string& why) {
  if (tabById(shot.id) != nullptr) {
    why = "tab " + app::utf8(shot.name) + " is there already";
    return false;
  }
  TTab* tab = nullptr;
  if (app::Outcome made = app::addTab(*album_, shot.name, tab); !made.done()) {
    why = made.words;
    return false;
  }
  // The pictures are put back only if the tab could be placed. When they fail, why already holds
  // the reason; when the placing fails, it is filled in here.
  if (app::Outcome placed = app::placeTab(*album_, *tab, shot.index); !placed.done() ||
      !putPicturesBack(*tab, shot.pictures, why)) {
    if (!placed.done()) why = placed.words;
    album_->removeTab(tab);  // as it was before: the tab goes again
    return false;
  }
  // The tab the next find-all replaces, as it was.
  if (shot.found) album_->foundTab = tab;
  giveId(tab, shot.id);
  view_.note("shuffleObjects", true, false, true);
  return true;
}

// Compares the tabs with the picture counts taken earlier, by tab id, and returns what was added
// as parts of one step. The label and the recording are left to the caller, and parts may be
// empty.
AlbumSession::Step AlbumSession::stepOfGrowth(const std::unordered_map<int, int>& counts) {
  Step step;
  step.kind = Step::Kind::Several;
  numberTabs();
  for (const auto& [tab, id] : tabIds_) {
    auto was = counts.find(id);
    // An id without an earlier count belongs to a tab made since, so the whole tab is kept.
    if (was == counts.end()) {
      Step made;
      made.kind = Step::Kind::TabMade;
      made.tabs.push_back(tabShotOf(*const_cast<TTab*>(tab)));
      step.parts.push_back(std::move(made));
      continue;
    }
    auto* grown = const_cast<TTab*>(tab);
    CAN* can = grown->getCan();
    if (can == nullptr || can->count() <= was->second) continue;
    Step added;
    added.kind = Step::Kind::Added;
    added.tab = id;
    // New pictures are taken to stand behind the old ones. With 10 counted before and 13 now,
    // places 10, 11 and 12 are recorded.
    for (int i = was->second; i < can->count(); ++i)
      added.pictures.push_back(shotOf(*grown, *static_cast<TItem*>(can->at(i)), i));
    step.parts.push_back(std::move(added));
  }
  return step;
}

// Lists the ids in the sequence of tabIds_, numbered afresh first. The steps for a tab order treat
// this sequence as the tabs' places from 0 on.
std::vector<int> AlbumSession::tabOrder() {
  numberTabs();
  std::vector<int> ids;
  ids.reserve(tabIds_.size());
  for (const auto& [tab, id] : tabIds_) ids.push_back(id);
  return ids;
}

// To be called after the tabs were moved, with the tabOrder taken before. The try covers the
// building of the lists; failing there, the steps are forgotten just as in record.
void AlbumSession::recordTabOrder(std::vector<int> before, std::string label) {
  try {
    std::vector<int> after = tabOrder();
    if (after == before) return;  // nothing to take back
    Step step;
    step.kind = Step::Kind::TabOrder;
    step.label = std::move(label);
    step.tabOrder = std::move(before);
    step.tabsReordered = std::move(after);
    record(std::move(step));
  } catch (const std::bad_alloc&) {
    forgetSteps();
  }
}

bool AlbumSession::putTabsInOrder(const std::vector<int>& ids, std::string& why) {
  const std::vector<int> now = tabOrder();
  std::vector<int> wanted = ids, held = now;
  // Sorted copies compare which tabs there are, whatever their order: 3 1 2 against 1 2 3 passes,
  // while 1 2 against 1 2 3 is refused.
  std::sort(wanted.begin(), wanted.end());
  std::sort(held.begin(), held.end());
  if (wanted != held) {
    why = "the album's tabs have changed since";
    return false;
  }
  // Each tab at its place in turn, the first first: those before it are in place by then.
  auto place = [&](const std::vector<int>& order) -> app::Outcome {
    // To get 3 1 2 from 1 2 3, tab 3 goes to place 0, which already gives 3 1 2; placing 1 and 2
    // then confirms where they are.
    for (std::size_t i = 0; i < order.size(); ++i) {
      TTab* tab = tabById(order[i]);
      if (tab == nullptr) return app::Outcome::fail(app::Kind::NotFound, "a tab is no longer there");
      app::Outcome placed = app::placeTab(*album_, *tab, static_cast<int>(i));
      if (!placed.done()) return placed;
    }
    return app::Outcome::ok();
  };
  if (app::Outcome placed = place(ids); !placed.done()) {
    why = placed.words;
    // The outcome is not looked at, so why keeps the words of the first refusal.
    place(now);  // as it was
    return false;
  }
  view_.note("shuffleObjects", true, false, true);
  return true;
}

// Plans the rewrite on the album as it is now and compares it with the folders the step recorded,
// before anything is applied. The plan may hold fewer folders than the step, but none beyond them.
bool AlbumSession::rewriteFolders(const std::string& from, const std::string& to,
                                  const std::vector<std::pair<std::string, std::string>>& moves,
                                  std::string& why) {
  app::RewritePlan plan;
  if (app::Outcome planned = app::planRewrite(*album_, from, to, false, plan); !planned.done()) {
    why = planned.words;
    return false;
  }
  // Only folders the change rewrote, each once: pictures that lie there for another reason
  // stay where they are.
  std::multiset<std::pair<std::string, std::string>> expected(moves.begin(), moves.end());
  for (const app::FolderMove& move : plan.moves) {
    auto known = expected.find({move.from, move.to});
    if (known == expected.end()) {
      why = "pictures of " + app::displayPath(move.from) + " that it did not move lie there now";
      return false;
    }
    // A matched pair is used up, so it is accepted only as often as the step lists it.
    expected.erase(known);
  }
  // With no picture left in those folders there is nothing to rewrite. That counts as success, and
  // the album is not marked as modified.
  if (plan.moves.empty()) return true;
  if (app::Outcome applied = app::applyRewrite(*album_, plan); !applied.done()) {
    why = applied.words;
    return false;
  }
  album_->modified(1);
  view_.note("resetPaths", false, true, false);
  return true;
}

// Carries out one step, backwards or forwards. The first switch returns for the kinds that do not
// use step.tab; the others need that tab, and their cases follow in the second switch. Opposite
// kinds share their helpers: undoing a made tab is the same work as redoing a removed one.
bool AlbumSession::applyStep(const Step& step, bool back, std::string& why) {
  using Kind = Step::Kind;
  switch (step.kind) {
    case Kind::TabMade:
      return back ? takeTabOut(step.tabs.front(), why) : putTabBack(step.tabs.front(), why);
    case Kind::TabRemoved:
      return back ? putTabBack(step.tabs.front(), why) : takeTabOut(step.tabs.front(), why);
    case Kind::Several: {
      // The parts in turn (backwards when taken back); one refused takes those made back.
      const std::size_t n = step.parts.size();
      for (std::size_t i = 0; i < n; ++i) {
        const Step& part = step.parts[back ? n - 1 - i : i];
        if (applyStep(part, back, why)) continue;
        // Goes back from the part before the refused one. Undoing three parts runs 2, 1, 0; if
        // part 1 is refused, part 2 is made again. The refused part is not reversed here, and
        // ignored keeps its reason in why from being overwritten.
        for (std::size_t j = i; j-- > 0;) {
          std::string ignored;
          applyStep(step.parts[back ? n - 1 - j : j], !back, ignored);
        }
        return false;
      }
      return true;
    }
    case Kind::TabOrder:
      return putTabsInOrder(back ? step.tabOrder : step.tabsReordered, why);
    case Kind::Folders: {
      if (!back) return rewriteFolders(step.before, step.after, step.folders, why);
      std::vector<std::pair<std::string, std::string>> back_;
      // Each pair is turned round as well as the two roots, because rewriteFolders compares them
      // with a plan made in the direction of travel.
      for (const auto& [was, became] : step.folders) back_.emplace_back(became, was);
      return rewriteFolders(step.after, step.before, back_, why);
    }
    default:
      break;
  }
  TTab* tab = tabById(step.tab);
  // A negative step.to means that the step has no target tab; otherwise the target must still
  // exist too.
  TTab* to = step.to >= 0 ? tabById(step.to) : nullptr;
  if (tab == nullptr || (step.to >= 0 && to == nullptr)) {
    why = "its tab is no longer there";
    return false;
  }
  auto done = [&](const app::Outcome& o) {
    if (!o.done()) why = o.words;
    return o.done();
  };
  // Every picture of the list in `where`, or false when one is gone.
  auto findAll = [&](TTab* where, const std::vector<Shot>& shots, std::vector<TItem*>& out) {
    out.clear();
    for (const Shot& shot : shots) {
      TItem* p = findShot(where, shot);
      if (p == nullptr) {
        why = app::displayPath(shot.path) + " is no longer there";
        return false;
      }
      out.push_back(p);
    }
    return true;
  };
  // The pictures put back at the places they had (in order of those places).
  auto placeBack = [&](TTab* where, const std::vector<Shot>& shots) {
    // Lowest place first, so that a later placing does not shift one already done. The step is
    // const, hence the copy.
    std::vector<Shot> sorted = shots;
    std::sort(sorted.begin(), sorted.end(), [](const Shot& a, const Shot& b) { return a.index < b.index; });
    for (const Shot& shot : sorted) {
      TItem* p = findShot(where, shot);
      int n = where->getCan() != nullptr ? where->getCan()->count() : 0;
      // The place is capped at the last one: index 7 in a tab that now has 5 pictures becomes 4.
      if (p != nullptr) app::placePicture(*album_, *where, *p, std::min(shot.index, n - 1));
    }
  };
  std::vector<TItem*> pictures;
  switch (step.kind) {
    case Kind::Caption: {
      TItem* p = findShot(tab, step.pictures.front());
      if (p == nullptr) {
        why = "the picture is no longer there";
        return false;
      }
      // A result of 0 is taken as a lack of memory, and the album is then not marked as modified.
      if (p->setCaption((back ? step.before : step.after).c_str()) == 0) {
        why = "out of memory";
        return false;
      }
      album_->modified(1);
      view_.note("caption", false, true, false);
      return true;
    }
    case Kind::Rename:
      if (!done(app::renameTab(*album_, *tab, back ? step.before : step.after))) return false;
      view_.note("rename", true, false, false);
      return true;
    case Kind::Removed:
      return back ? putPicturesBack(*tab, step.pictures, why) : takePicturesOut(*tab, step.pictures, why);
    case Kind::Added:
      return back ? takePicturesOut(*tab, step.pictures, why) : putPicturesBack(*tab, step.pictures, why);
    case Kind::Moved: {
      app::Placed placed;
      // The shots carry places in the source tab, so undoing moves the pictures there and then
      // places them. Making the move again leaves their places in the target to movePictures.
      if (back) {
        if (!findAll(to, step.pictures, pictures)) return false;
        if (!done(app::movePictures(*album_, view_, pictures, *tab, placed))) return false;
        placeBack(tab, step.pictures);
        view_.note("reorder", true, true, false);
        return true;
      }
      if (!findAll(tab, step.pictures, pictures)) return false;
      return done(app::movePictures(*album_, view_, pictures, *to, placed));
    }
    case Kind::Copied: {
      if (back) {
        if (!findAll(to, step.pictures, pictures)) return false;
        // Undoing a copy removes the pictures found in the target tab; the source tab is not
        // touched.
        for (TItem* p : pictures) app::removePicture(*album_, view_, *to, *p);
        return true;
      }
      if (!findAll(tab, step.pictures, pictures)) return false;
      app::Placed placed;
      return done(app::copyPictures(*album_, view_, pictures, *to, placed));
    }
    case Kind::Order: {
      const std::vector<Shot>& wanted = back ? step.order : step.reordered;
      int n = tab->getCan() != nullptr ? tab->getCan()->count() : 0;
      if (!findAll(tab, wanted, pictures)) return false;
      // findAll notices a picture that has gone, but not one that was added. With 5 pictures in
      // the step and 6 in the tab, the order would not cover the tab, so it is refused.
      if (static_cast<int>(pictures.size()) != n) {
        why = "the tab's pictures have changed since";
        return false;
      }
      if (!done(app::placePictures(*album_, *tab, pictures, nullptr))) return false;
      view_.note("reorder", true, true, false);
      return true;
    }
    // The first switch has returned for these. Listing them in place of a default lets a compiler
    // warn when a new kind has no case.
    case Kind::TabMade:
    case Kind::TabRemoved:
    case Kind::Several:
    case Kind::TabOrder:
    case Kind::Folders:
      break;  // above
  }
  return false;
}

// Undo and redo differ only in which list gives the step and which receives it. The step is taken
// off its list before it is tried, so a refused one does not block those beneath it.
Reply AlbumSession::replay(bool back) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  std::vector<Step>& from = back ? undo_ : redo_;
  std::vector<Step>& onto = back ? redo_ : undo_;
  if (from.empty()) return Reply::error(409, back ? "There is nothing to undo." : "There is nothing to redo.");
  Step step = std::move(from.back());
  from.pop_back();
  std::string why;
  // A picture the album refuses is told in the refusal; its message box goes nowhere else.
  Json messages = Json::array();
  messages_.catchInto(&messages);
  // Set just for the length of applyStep, so that record ignores whatever it might be handed
  // meanwhile.
  replaying_ = true;
  bool ok = applyStep(step, back, why);
  replaying_ = false;
  messages_.catchInto(nullptr);
  if (!ok) {
    // The step cannot be replayed: it is dropped, and what it did stays as it is.
    Reply refused = Reply::error(409, "That change cannot be " + std::string(back ? "undone" : "made again") +
                                          ": " + why + ".");
    return changed(std::move(refused));
  }
  Reply reply;
  // The label is read before the step is moved to the other list.
  reply.body["done"] = (back ? "Undone: " : "Redone: ") + step.label;
  try {
    // Pushed directly, not through record, which would clear the redo list and so lose the
    // remaining steps there.
    onto.push_back(std::move(step));
  } catch (const std::bad_alloc&) {
  }
  return changed(std::move(reply));
}

Reply AlbumSession::undo() { return replay(true); }
Reply AlbumSession::redo() { return replay(false); }

}  // namespace web
