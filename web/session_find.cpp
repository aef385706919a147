// Searching: the matches gathered into the "Found" tab, and the step to the next match.

#include "vellumoire/album.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "web/session.h"
#include "app/text.h"

namespace web {

namespace {

// A picture's place in album order, for telling whether a step went round the end.
long long orderOf(TAlbum& album, TTab* tab, TItem* item) {
  CAN* tabs = album.getCurrentTabCan();
  if (tabs == nullptr || tab == nullptr) return -1;
  long long before = 0;
  for (int i = 0; i < tabs->count(); ++i) {
    auto* t = static_cast<TTab*>(tabs->at(i));
    CAN* pictures = t->getCan();
    if (t == tab) return before + (item != nullptr && pictures != nullptr ? pictures->indexOf(item) : -1);
    before += pictures == nullptr ? 0 : pictures->count();
  }
  return -1;
}

}  // namespace

Reply AlbumSession::findAll(const std::string& utf8Text) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenNul(utf8Text, "The text to look for"); r.status != 200) return r;
  std::string text;
  if (!app::ansi(utf8Text, text))
    return Reply::error(400, "The text holds a character that an album cannot store.");
  if (text.empty()) return Reply::error(400, "Type a text to look for.");
  if (!readOnlyReason_.empty()) return refusedWhenReadOnly();
  // The "Found" tab of the search before, which a new result replaces, for taking it back.
  Step step;
  step.kind = Step::Kind::Several;
  bool kept = true;
  TabShot before;
  try {
    if (album_->foundTab != nullptr && indexOfTab(album_->foundTab) >= 0) before = tabShotOf(*album_->foundTab);
  } catch (const std::bad_alloc&) {
    kept = false;
  }
  int count = album_->findAll(album_->hWnd, text.c_str());
  Reply reply;
  reply.body["count"] = count;
  if (count == 0) return reply;  // nothing changed
  try {
    if (before.id >= 0 && tabById(before.id) == nullptr) {
      Step gone;
      gone.kind = Step::Kind::TabRemoved;
      gone.tabs.push_back(std::move(before));
      step.parts.push_back(std::move(gone));
    }
    Step made;
    made.kind = Step::Kind::TabMade;
    made.tabs.push_back(tabShotOf(*album_->foundTab));
    step.parts.push_back(std::move(made));
    step.label = "find of " + utf8Text;
  } catch (const std::bad_alloc&) {
    kept = false;
  }
  if (kept)
    record(std::move(step));
  else
    forgetSteps();
  reply.body["tab"] = idOfTab(album_->foundTab);
  return changed(std::move(reply));  // the "Found" tab is saved with the album
}

Reply AlbumSession::findNext(const std::string& utf8Text) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenNul(utf8Text, "The text to look for"); r.status != 200) return r;
  std::string text;
  if (!app::ansi(utf8Text, text))
    return Reply::error(400, "The text holds a character that an album cannot store.");
  if (text.empty()) return Reply::error(400, "Type a text to look for.");
  TTab* startTab = view_.contentsShown() ? nullptr : album_->getCurrentTab();
  TItem* start = startTab == nullptr ? nullptr : album_->getCurrentItem();
  if (start != nullptr && start->owner() != startTab) start = nullptr;
  long long from = orderOf(*album_, startTab, start);
  if (album_->findNext(nullptr, nullptr, start, startTab, text.c_str()) == 0) {
    Reply reply;
    reply.body["found"] = false;
    return reply;
  }
  // The application shows the result from the album's current tab and picture.
  TTab* tab = album_->getCurrentTab();
  TItem* item = album_->getCurrentItem();
  view_.setTab(tab, 0);
  view_.showTab(tab);
  view_.select(item);
  view_.setItem(item);
  Reply reply;
  reply.body["found"] = true;
  reply.body["tab"] = idOfTab(tab);
  reply.body["pic"] = tab->getCan()->indexOf(item);
  reply.body["key"] = item->key();
  reply.body["wrapped"] = from >= 0 && orderOf(*album_, tab, item) <= from;
  return changed(std::move(reply), false);
}

}  // namespace web
