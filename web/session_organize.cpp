// Organizing pictures for the page: moving and copying them between tabs, removing several,
// putting them at another place and sorting a tab; each the application's action, saved at
// once.

#include <set>

#include "app/edit.h"
#include "app/organize.h"
#include "vellumoire/album.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "web/session.h"

namespace web {

// Organizes pictures of open tabs on request. The changing methods share one course: take the
// mutex, refuse a read-only album, turn the tab id and the named keys into live objects, keep a
// Step of texts, call the application's action, record the step and answer through changed. This
// one does the lookup for them: out is usable only when it returns true, and it then holds
// distinct pictures in the order named. The reader at the end, for a picture's path, needs the
// lock but neither the read-only check nor a step.
bool AlbumSession::picturesAt(TTab* tab, const std::vector<PictureKey>& named,
                              std::vector<TItem*>& out, Reply& refusal) const {
  out.clear();
  std::set<int> seen;
  for (const PictureKey& p : named) {
    TItem* picture = pictureAt(tab, p.pic, p.key);
    if (picture == nullptr) {
      refusal = Reply::error(404, "A picture named is no longer there.");
      return false;
    }
    if (!seen.insert(p.pic).second) {
      refusal = Reply::error(400, "A picture is named twice.");
      return false;
    }
    out.push_back(picture);
  }
  if (out.empty()) {
    refusal = Reply::error(400, "Name the pictures.");
    return false;
  }
  return true;
}

// Moves or copies the named pictures from tab id to tab toId, both of which must exist before a
// picture is looked up. A conflict does not end the call: the answer still carries the counts and
// the album's messages.
Reply AlbumSession::placePictures(int id, const std::vector<PictureKey>& named, int toId, bool move) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  TTab* to = tabById(toId);
  if (to == nullptr) return noSuchTab(toId);
  std::vector<TItem*> pictures;
  Reply refusal;
  if (!picturesAt(tab, named, pictures, refusal)) return refusal;
  // Which of them go: those whose path the tab does not hold yet.
  Step step;
  step.kind = move ? Step::Kind::Moved : Step::Kind::Copied;
  step.tab = id;
  step.to = toId;
  std::vector<Shot> named_;
  // Taken before the action, while the pictures still have their index in the source tab. Undoing
  // a move puts them back at these places.
  for (TItem* p : pictures) named_.push_back(shotOf(*tab, *p));
  Json messages = Json::array();
  app::Placed placed;
  // The catcher is given the address of a local array, so it is set back to nullptr right after
  // the action and ahead of the returns below.
  messages_.catchInto(&messages);
  app::Outcome outcome = move ? app::movePictures(*album_, view_, pictures, *to, placed)
                              : app::copyPictures(*album_, view_, pictures, *to, placed);
  messages_.catchInto(nullptr);
  // One picture refused is the album's own refusal, told in its message.
  if (!outcome.done() && outcome.kind != app::Kind::Conflict) return Reply::of(outcome);
  // The step holds what can be seen to have gone, not what was asked. If three are named for a
  // move and one still lies in the source tab afterwards, that one is left out and the label says
  // "move of 2 pictures".
  if (placed.placed > 0) {
    for (const Shot& shot : named_)
      if (findShot(to, shot) != nullptr && (!move || findShot(tab, shot) == nullptr)) step.pictures.push_back(shot);
    step.label = std::string(move ? "move" : "copy") + " of " + std::to_string(step.pictures.size()) +
                 (step.pictures.size() == 1 ? " picture" : " pictures");
    record(std::move(step));
  }
  Reply reply;
  reply.body = Json{{"placed", placed.placed},
                    {"already", placed.already.size()},
                    {"summary", placed.summary(move ? "moved" : "copied", app::tabNameOf(*to))},
                    {"messages", messages}};
  // Nothing was placed, so no step was recorded either, and changed is told so by its second
  // argument.
  if (placed.placed == 0) return changed(std::move(reply), false);
  return changed(std::move(reply));
}

// Removal destroys the pictures, so their path, caption, key and index are copied into the step
// first. Undo builds new pictures from those texts.
Reply AlbumSession::removePictures(int id, const std::vector<PictureKey>& named) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  std::vector<TItem*> pictures;
  Reply refusal;
  if (!picturesAt(tab, named, pictures, refusal)) return refusal;
  Step step;
  step.kind = Step::Kind::Removed;
  step.tab = id;
  for (TItem* picture : pictures) step.pictures.push_back(shotOf(*tab, *picture));
  step.label = "removal of " + std::to_string(pictures.size()) + (pictures.size() == 1 ? " picture" : " pictures");
  // The pointers must be distinct here, or a destroyed picture would be removed again; picturesAt
  // refuses a picture named twice. After this loop only the size of the vector may be used.
  for (TItem* picture : pictures) app::removePicture(*album_, view_, *tab, *picture);  // destroyed
  record(std::move(step));
  Reply reply;
  reply.body["removed"] = pictures.size();
  return changed(std::move(reply));
}

Reply AlbumSession::reorderPictures(int id, const std::vector<PictureKey>& named,
                                    const PictureKey* before) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  std::vector<TItem*> pictures;
  Reply refusal;
  if (!picturesAt(tab, named, pictures, refusal)) return refusal;
  // Stays null when no place is named. A place that is named but not found is refused below, so
  // that the two cases are not confused.
  TItem* at = nullptr;
  if (before != nullptr && (at = pictureAt(tab, before->pic, before->key)) == nullptr)
    return Reply::error(404, "The place named is no longer there.");
  Step step;
  step.kind = Step::Kind::Order;
  step.tab = id;
  // The whole tab is kept before and after, not just the pictures that moved, because replaying an
  // order step hands the complete list to the application.
  step.order = shotsOf(*tab);
  step.label = "new order";
  if (app::Outcome placed = app::placePictures(*album_, *tab, pictures, at); !placed.done())
    return Reply::of(placed);
  step.reordered = shotsOf(*tab);
  record(std::move(step));
  view_.note("reorder", true, true, false);
  return changed(Reply());
}

// Sorts the whole tab and keeps both orders, as for a reordering by hand. The word is checked
// first, so the choice further down can treat whatever is not "date" as "name".
Reply AlbumSession::sortPictures(int id, const std::string& by) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  if (by != "name" && by != "date") return Reply::error(400, "Sort by name or by date.");
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  Step step;
  step.kind = Step::Kind::Order;
  step.tab = id;
  step.order = shotsOf(*tab);
  step.label = "sort by " + by;
  // A refused sort returns before record, and the half-filled step is simply dropped.
  if (app::Outcome sorted = app::sortTab(*album_, *tab, by == "date" ? app::SortBy::Date : app::SortBy::Name);
      !sorted.done())
    return Reply::of(sorted);
  step.reordered = shotsOf(*tab);
  record(std::move(step));
  view_.note("sort", true, true, false);
  return changed(Reply());
}

// The path is copied into the caller's string under the lock, so the caller keeps no pointer into
// the album. When the picture is not found, ansiPath is left as it was.
bool AlbumSession::pictureLibraryPath(int tab, int pic, std::uint32_t key, std::string& ansiPath) {
  std::lock_guard<std::mutex> hold(mutex_);
  TItem* picture = pictureAt(tabById(tab), pic, key);
  if (picture == nullptr) return false;
  char path[PATH_TEXT_SIZE];
  picture->getPath(path, sizeof path);
  ansiPath = path;
  return true;
}

}  // namespace web
