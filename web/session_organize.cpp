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
  Json messages = Json::array();
  app::Placed placed;
  messages_.catchInto(&messages);
  app::Outcome outcome = move ? app::movePictures(*album_, view_, pictures, *to, placed)
                              : app::copyPictures(*album_, view_, pictures, *to, placed);
  messages_.catchInto(nullptr);
  // One picture refused is the album's own refusal, told in its message.
  if (!outcome.done() && outcome.kind != app::Kind::Conflict) return Reply::of(outcome);
  Reply reply;
  reply.body = Json{{"placed", placed.placed},
                    {"already", placed.already.size()},
                    {"summary", placed.summary(move ? "moved" : "copied", app::tabNameOf(*to))},
                    {"messages", messages}};
  if (placed.placed == 0) return changed(std::move(reply), false);
  return changed(std::move(reply));
}

Reply AlbumSession::removePictures(int id, const std::vector<PictureKey>& named) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  std::vector<TItem*> pictures;
  Reply refusal;
  if (!picturesAt(tab, named, pictures, refusal)) return refusal;
  for (TItem* picture : pictures) app::removePicture(*album_, view_, *tab, *picture);  // destroyed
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
  TItem* at = nullptr;
  if (before != nullptr && (at = pictureAt(tab, before->pic, before->key)) == nullptr)
    return Reply::error(404, "The place named is no longer there.");
  if (app::Outcome placed = app::placePictures(*album_, *tab, pictures, at); !placed.done())
    return Reply::of(placed);
  view_.note("reorder", true, true, false);
  return changed(Reply());
}

Reply AlbumSession::sortPictures(int id, const std::string& by) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  if (by != "name" && by != "date") return Reply::error(400, "Sort by name or by date.");
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  if (app::Outcome sorted = app::sortTab(*album_, *tab, by == "date" ? app::SortBy::Date : app::SortBy::Name);
      !sorted.done())
    return Reply::of(sorted);
  view_.note("sort", true, true, false);
  return changed(Reply());
}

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
