// Editing tabs and pictures: each edit is the album's own operation, saved at once.

#include <new>
#include <unordered_set>

#include "app/edit.h"
#include "app/text.h"
#include "vellumoire/album.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/printer/image.h"
#include "web/session.h"

using vellumoire::PictureCheck;
using vellumoire::checkPictureFile;

namespace web {

Reply AlbumSession::newTab(const std::string& utf8Name) {
  // Held until the reply is built. The mutex is not recursive, so nothing called from an edit may
  // lock it again: state() locks by itself and must not be called from here.
  std::lock_guard<std::mutex> hold(mutex_);
  // A refusal check answers status 200 when there is nothing to refuse. Every check stands before
  // the first change, so a refused request leaves the album, the undo steps and the save state as
  // they were.
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  if (Reply r = refusedWhenNul(utf8Name, "A tab's name"); r.status != 200) return r;
  TTab* tab = nullptr;
  if (app::Outcome made = app::newTab(*album_, utf8Name, tab); !made.done()) return Reply::of(made);
  Step step;
  step.kind = Step::Kind::TabMade;
  // The tab is in the album already, so running out of memory here costs the undo steps but not
  // the request: the new tab is still saved and answered below.
  try {
    step.tabs.push_back(tabShotOf(*tab));
    step.label = "new tab " + app::tabNameOf(*tab);
    record(std::move(step));
  } catch (const std::bad_alloc&) {
    forgetSteps();
  }
  Reply reply;
  reply.body["tab"] = idOfTab(tab);
  return changed(std::move(reply));
}

Reply AlbumSession::renameTab(int id, const std::string& utf8Name) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  if (Reply r = refusedWhenNul(utf8Name, "A tab's name"); r.status != 200) return r;
  Step step;
  step.kind = Step::Kind::Rename;
  step.tab = id;
  // Read before the rename, which replaces the name. Unlike a caption's step, this one holds both
  // names as UTF-8.
  step.before = app::tabNameOf(*tab);
  step.after = utf8Name;
  step.label = "rename of tab " + step.before;
  if (app::Outcome renamed = app::renameTab(*album_, *tab, utf8Name); !renamed.done())
    return Reply::of(renamed);
  // Recorded only after the rename was done, so a refused one leaves no step that would undo
  // nothing.
  record(std::move(step));
  view_.note("rename", true, false, false);
  return changed(Reply());
}

Reply AlbumSession::removeTab(int id) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  // The tab as it was, with its pictures and their captions, for taking the removal back.
  Step step;
  step.kind = Step::Kind::TabRemoved;
  bool kept = true;
  try {
    step.tabs.push_back(tabShotOf(*tab));
    step.label = "removal of tab " + app::tabNameOf(*tab);
  } catch (const std::bad_alloc&) {
    kept = false;
  }
  // The shot above must come first, since the name, place, identity and pictures can only be read
  // while the tab exists.
  album_->removeTab(tab);  // tab is destroyed: not used again
  if (kept)
    record(std::move(step));
  else
    forgetSteps();
  return changed(Reply());
}

Reply AlbumSession::sortTabs() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  std::vector<int> before;
  try {
    // If this throws, the list stays empty, which the check before recordTabOrder takes as having
    // no order to go back to.
    before = tabOrder();
  } catch (const std::bad_alloc&) {
    forgetSteps();
  }
  // Sorting does not mark the album modified; the new order is saved all the same.
  album_->alphabetize(album_->hWnd);
  view_.note("alphabetize", true, false, true);
  // Compares with the order now and keeps a step only when they differ, so sorting tabs that are
  // in order already adds nothing to undo.
  if (!before.empty()) recordTabOrder(std::move(before), "sort of the tabs");
  return changed(Reply());
}

Reply AlbumSession::exchangeTabs(int a, int b) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* first = tabById(a);
  TTab* second = tabById(b);
  if (first == nullptr) return noSuchTab(a);
  if (second == nullptr) return noSuchTab(b);
  // Both identities are checked first, so a tab exchanged with itself, as in exchangeTabs(3, 3),
  // is answered 200 without a step or a save, while an unknown identity is still refused.
  if (first == second) return Reply();
  std::vector<int> before;
  std::string label;
  try {
    before = tabOrder();
    label = "exchange of tabs " + app::tabNameOf(*first) + " and " + app::tabNameOf(*second);
  } catch (const std::bad_alloc&) {
    // The order may be filled already when making the label runs out of memory. Left filled, it
    // would be recorded below without its label, just after the steps were forgotten.
    before.clear();
    forgetSteps();
  }
  if (app::Outcome exchanged = app::exchangeTabs(*album_, *first, *second); !exchanged.done())
    return Reply::of(exchanged);
  view_.note("shuffleObjects", true, false, true);
  if (!before.empty()) recordTabOrder(std::move(before), std::move(label));
  return changed(Reply());
}

Reply AlbumSession::setCaption(int tab, int pic, std::uint32_t key, const std::string& utf8Text) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* owner = tabById(tab);
  if (owner == nullptr) return noSuchTab(tab);
  TItem* picture = pictureAt(owner, pic, key);
  if (picture == nullptr) return Reply::error(404, "That picture is no longer there.");
  if (Reply r = refusedWhenNul(utf8Text, "A caption"); r.status != 200) return r;
  Step step;
  step.kind = Step::Kind::Caption;
  step.tab = tab;
  // Without an index given, shotOf looks the picture's place up itself.
  step.pictures.push_back(shotOf(*owner, *picture));
  step.before = step.pictures.front().caption;
  step.label = "caption";
  if (app::Outcome captioned = app::setCaption(*album_, *picture, utf8Text); !captioned.done())
    return Reply::of(captioned);
  // Read back from the picture instead of taken from the request, so that before and after are
  // both in the ANSI form the album stores.
  step.after = shotOf(*owner, *picture).caption;
  record(std::move(step));
  view_.note("caption", false, true, false);
  return changed(Reply());
}

Reply AlbumSession::addPictures(int id, const std::vector<std::string>& hostPaths) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  Json messages = Json::array();
  Json skipped = Json::array();
  int added = 0, already = 0;
  // Of several pictures, those the tab holds are told in one summary, not in a message each
  // ("450 pictures are already in DCIM"); one picture alone keeps the album's own message.
  std::unordered_set<std::string> held;
  // For a single picture the set stays empty, so the lookup below never matches and addPicture
  // decides.
  if (hostPaths.size() > 1) {
    CAN* pictures = tab->getCan();
    char text[PATH_TEXT_SIZE];
    for (int i = 0; pictures != nullptr && i < pictures->count(); ++i) {
      static_cast<TItem*>(pictures->at(i))->getPath(text, sizeof text);
      held.insert(text);
    }
  }
  Step step;
  step.kind = Step::Kind::Added;
  step.tab = id;
  // The tab is opened in the view, as the user would before adding to it.
  for (const std::string& host : hostPaths) {
    std::string path, why;
    if (!app::libraryPath(host, PATH_TEXT_SIZE - 1, path, why) ||
        checkPictureFile(path, why) != PictureCheck::Picture) {
      skipped.push_back(host + ": " + why);
      continue;
    }
    // The comparison is of the exact path text; a path not in the set goes on to addPicture.
    if (held.count(path) != 0) {
      ++already;
      continue;
    }
    // A picture the tab holds already is told in the album's message, gathered for the page;
    // one the album had no memory for is named among those skipped.
    messages_.catchInto(&messages);
    app::Outcome outcome = app::addPicture(*album_, view_, *tab, path, "");
    // The messages array is local to this call, so the pointer must be cleared before returning,
    // or a later message box would write into a dead object.
    messages_.catchInto(nullptr);
    if (outcome.done()) {
      ++added;
      // A picture just added is the tab's last, so its index is count() - 1 and needs no lookup.
      CAN* pictures = tab->getCan();
      if (pictures != nullptr && pictures->count() > 0)
        step.pictures.push_back(shotOf(*tab, *static_cast<TItem*>(pictures->at(pictures->count() - 1)),
                                       pictures->count() - 1));
      // A path named twice in one request is added once. With B in the tab, the request A, B, A
      // gives added 1 and already 2.
      if (hostPaths.size() > 1) held.insert(path);
    } else if (outcome.kind != app::Kind::Conflict) {
      skipped.push_back(host + ": " + outcome.words);
    }
  }
  // One request makes one step, so a single undo takes out all the pictures it added.
  if (added > 0) {
    step.label = "addition of " + std::to_string(added) + (added == 1 ? " picture" : " pictures");
    record(std::move(step));
  }
  Reply reply;
  reply.body = Json{{"added", added}, {"messages", messages}, {"skipped", skipped},
                    {"already", already}};
  if (already > 0)
    reply.body["summary"] = std::to_string(already) +
                            (already == 1 ? " picture is" : " pictures are") + " already in " +
                            app::tabNameOf(*tab);
  return changed(std::move(reply));
}

Reply AlbumSession::removePicture(int id, int pic, std::uint32_t key) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  TItem* picture = pictureAt(tab, pic, key);
  if (picture == nullptr) return Reply::error(404, "That picture is no longer there.");
  Step step;
  step.kind = Step::Kind::Removed;
  step.tab = id;
  // Path, caption, key and place are copied while the picture exists; undo puts it back from this
  // shot.
  step.pictures.push_back(shotOf(*tab, *picture));
  step.label = "removal of a picture";
  app::removePicture(*album_, view_, *tab, *picture);  // picture is destroyed: not used again
  record(std::move(step));
  return changed(Reply());
}

}  // namespace web
