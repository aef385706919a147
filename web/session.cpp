/*
 * Keeps one open album behind one mutex and turns each request into a look-up, a change and a
 * Reply. Requests name a tab by a lasting id, which numberTabs() renews from the album before use,
 * and a picture by position and key. Changes end in changed(), which counts the version, saves if
 * asked, publishes an event and returns the new state. Methods ending in Locked, and the helpers
 * that take ids or tabs, expect mutex_ to be held already; it is not recursive, so they must not
 * call the public ones.
 */
#include "web/session.h"

#include <chrono>
#include <new>
#include <thread>

#include "app/status_words.h"
#include "app/text.h"
#include "vellumoire/album.h"
#include "vellumoire/status.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"

using platform::IDOK;

namespace web {

Reply Reply::error(int status, const std::string& message) {
  Reply reply;
  reply.status = status;
  reply.body = Json{{"error", message}};
  return reply;
}

// Turns an outcome into a reply: success gives a default Reply, everything else an error. "out of
// memory", used when there are no words, goes out as "Out of memory."; a first character outside a
// to z stays as it is.
Reply Reply::of(const app::Outcome& outcome) {
  int status = 500;
  switch (outcome.kind) {
    case app::Kind::Done: return Reply();
    case app::Kind::BadInput:
    case app::Kind::BadPicture: status = 400; break;
    case app::Kind::NotFound: status = 404; break;
    case app::Kind::Conflict: status = 409; break;
    case app::Kind::OutOfMemory:
    case app::Kind::AlbumStatus: status = 500; break;
  }
  // The page shows a sentence: "The album already has a tab named 'Travel'."
  std::string sentence = outcome.words.empty() ? "out of memory" : outcome.words;
  if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') sentence[0] -= 'a' - 'A';
  return error(status, sentence + ".");
}

// The base is built first and wraps the environment in force, and only then is this object
// installed in its place. previous_ keeps the old one for the destructor, so nested catches must
// end in reverse order.
MessageCatch::MessageCatch()
    : EnvWrapper(platform::env()), previous_(platform::setEnv(this)) {}

MessageCatch::~MessageCatch() { platform::setEnv(previous_); }

int MessageCatch::messageBox(const char* text, const char* caption, unsigned style) {
  // With no list to collect into, the message goes on to the wrapped environment.
  if (into_ == nullptr) return EnvWrapper::messageBox(text, caption, style);
  try {
    into_->push_back(Json{{"caption", app::utf8(caption != nullptr ? caption : "")},
                          {"text", app::messageText(text != nullptr ? text : "")}});
  } catch (...) {
    // The message is lost to the page, not the refusal: the album goes on as after an OK.
  }
  return IDOK;
}

AlbumSession::AlbumSession() = default;

// Waits for the lock, so whoever still holds the album finishes first.
AlbumSession::~AlbumSession() {
  std::lock_guard<std::mutex> hold(mutex_);
  // The view lets go of the album first: what it kept refers to the album's dictionary.
  view_.setDocument(nullptr);
  delete album_;
}

// The function is later called with mutex_ held, so it must not call back into this session.
void AlbumSession::setPublisher(std::function<void(const std::string&)> publish) {
  std::lock_guard<std::mutex> hold(mutex_);
  publish_ = std::move(publish);
}

int AlbumSession::open(const std::string& ansiPath) {
  std::lock_guard<std::mutex> hold(mutex_);
  path_ = ansiPath;
  album_ = new (std::nothrow) TAlbum(&view_, ansiPath.c_str());
  if (album_ == nullptr) return ALBUM_NO_GROUP;
  view_.setDocument(album_);
  int status = album_->initialize(1, 0, 0);
  // An empty reason means that the album may be changed; refusedWhenReadOnly() relies on that.
  if (status == ALBUM_OK) readOnlyReason_ = app::readOnlyReason(*album_, ansiPath);
  if (!readOnlyReason_.empty()) save_.message = "Opened read-only: " + readOnlyReason_;
  view_.take();  // the pages ask for the state when they load
  numberTabs();
  return status;
}

std::string AlbumSession::hostFolder() const {
  // "/a/b.x" gives "/a", "/b.x" gives "/", and a bare "b.x" gives ".".
  std::string host = platform::hostPath(path_.c_str());
  std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// Null for a position out of range and also for an entry that is not a tab, which numberTabs()
// then passes over.
TTab* AlbumSession::tabAt(int index) const {
  CAN* tabs = album_ == nullptr ? nullptr : album_->getCurrentTabCan();
  if (tabs == nullptr || index < 0 || index >= tabs->count()) return nullptr;
  WNDTHING* e = tabs->at(index);
  return e != nullptr && e->type() == TYPE_TAB ? static_cast<TTab*>(e) : nullptr;
}

// The key has to match as well, so a position that now holds another picture gives null. A null
// tab is allowed, which lets picturePath() pass on a failed look-up.
TItem* AlbumSession::pictureAt(TTab* tab, int index, std::uint32_t key) const {
  CAN* pictures = tab == nullptr ? nullptr : tab->getCan();
  if (pictures == nullptr || index < 0 || index >= pictures->count()) return nullptr;
  auto* picture = static_cast<TItem*>(pictures->at(index));
  return picture != nullptr && picture->key() == key ? picture : nullptr;
}

int AlbumSession::indexOfTab(const TTab* tab) const {
  CAN* tabs = album_ == nullptr ? nullptr : album_->getCurrentTabCan();
  return tab == nullptr || tabs == nullptr ? -1 : tabs->indexOf(tab);
}

// Rebuilds both maps from the album, keeping the id of each tab already known. If A, B and C have
// 4, 5 and 6, and B goes while D comes, A and C keep 4 and 6 and D gets 7; 5 is not given out
// again.
void AlbumSession::numberTabs() {
  std::unordered_map<const TTab*, int> before;
  before.reserve(tabIds_.size());
  for (const auto& [tab, id] : tabIds_) before.emplace(tab, id);
  tabIds_.clear();
  tabOfId_.clear();
  CAN* tabs = album_ == nullptr ? nullptr : album_->getCurrentTabCan();
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
    TTab* tab = tabAt(i);
    if (tab == nullptr) continue;
    auto known = before.find(tab);
    int id = known != before.end() ? known->second : nextTabId_++;
    tabIds_.emplace_back(tab, id);
    tabOfId_.emplace(id, tab);
  }
}

TTab* AlbumSession::tabById(int id) {
  numberTabs();
  auto found = tabOfId_.find(id);
  return found == tabOfId_.end() ? nullptr : found->second;
}

// Gives -1 for a tab that the album does not hold.
int AlbumSession::idOfTab(const TTab* tab) {
  numberTabs();
  for (const auto& [t, id] : tabIds_)
    if (t == tab) return id;
  return -1;
}

// An id below nextTabId_ was given out once, so its tab has gone: 409, with the full state for the
// page to redraw from. Any other id never existed and gets 404.
Reply AlbumSession::noSuchTab(int id) {
  if (id < 0 || id >= nextTabId_) return Reply::error(404, "The album has no such tab.");
  Reply reply = Reply::error(409, "That tab is no longer in the album: another window removed it.");
  reply.body["state"] = stateLocked();
  return reply;
}

Reply AlbumSession::refusedWhenNul(const std::string& text, const char* what) {
  // JSON can carry a NUL inside a text, and a C string would end there, losing the rest. A default
  // Reply means that the caller may go on.
  if (text.find('\0') == std::string::npos) return Reply();
  return Reply::error(400, std::string(what) + " cannot hold a NUL character.");
}

Reply AlbumSession::refusedWhenReadOnly() const {
  if (readOnlyReason_.empty()) return Reply();
  return Reply::error(409, "The album cannot be changed: " + readOnlyReason_ + ".");
}

// Needs an open album. A failure is only recorded in save_: the change stays in memory, and
// changed() reports it to the page.
void AlbumSession::saveNow() {
  platform::takeFailureCause();  // what the disk says from here on tells why the save failed
  int status = album_->save(0, path_.c_str(), 0);
  // Set whether or not the save succeeds: it names the version that the message speaks of.
  save_.version = version_;
  if (status == ALBUM_OK) {
    save_.ok = true;
    save_.message = "Saved";
    if (album_->writable == 0) {
      // The file holds the album, but the album could not open it again: another program may
      // change it now, so nothing more is written here blind.
      readOnlyReason_ =
          "it was saved, but it could not be held open afterwards (another program may change "
          "it now); serve it again to go on";
      save_.message = "Saved, but the album could not be held open afterwards";
    }
    return;
  }
  save_.ok = false;
  std::string cause = app::saveFailureCause(path_);
  if (status == ALBUM_NOT_SAVEABLE)
    save_.message = "Not saved: the album may not be saved there";
  else if (platform::refusedForAnotherOpen(path_.c_str()))
    save_.message = "Not saved: another program has the album open";
  else if (!cause.empty())
    save_.message = "Not saved: " + cause + "; the album file is as it was";
  else
    save_.message = "Not saved: the album file could not be written; it is as it was";
}

// The last step of a change. The version goes up before the save, so that save_ records the new
// number, and the event goes out before the reply's state is made, since publishing may raise
// dataVersion_.
Reply AlbumSession::changed(Reply reply, bool save) {
  ++version_;
  if (save) saveNow();
  reply.body["saved"] = save_.ok;
  reply.body["saveMessage"] = save_.message;
  std::uint64_t tabsBefore = tabsVersion_;
  publishLocked();
  // The page that asked draws the new state at once, before the event reaches it.
  reply.body["state"] = stateLocked();
  if (tabsVersion_ == tabsBefore) reply.body["state"].erase("tabs");
  return reply;
}

Json AlbumSession::state() {
  // A change holds the album for moments; a job for as long as it runs. Wait a little for the
  // album, then answer with the state made last rather than keep the page waiting.
  for (int tries = 0; tries < 25; ++tries) {
    // 25 tries with 10 ms between them wait about a quarter of a second before the older state is
    // used.
    std::unique_lock<std::mutex> hold(mutex_, std::try_to_lock);
    if (hold.owns_lock()) return stateLocked();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  {
    // This lock ends with its block. stateLocked() takes mutex_ first and this one second; holding
    // it while waiting for mutex_ below could block both threads for good.
    std::lock_guard<std::mutex> hold(lastStateLock_);
    if (!lastState_.is_null()) return lastState_;
  }
  std::lock_guard<std::mutex> hold(mutex_);  // no state made yet: nothing to answer but a new one
  return stateLocked();
}

Json AlbumSession::stateLocked() {
  numberTabs();
  Json tabs = Json::array();
  for (const auto& [tab, id] : tabIds_) {
    char name[TAB_NAME_MAX + 2];
    tab->getName(name, sizeof name);
    CAN* pictures = tab->getCan();
    tabs.push_back(Json{{"id", id},
                        {"name", app::utf8(name)},
                        {"count", pictures == nullptr ? 0 : pictures->count()},
                        {"found", tab == album_->foundTab}});
  }
  // tabsVersion_ rises only when an id, name, count or found mark differs from the last list: a
  // rename raises it, a new caption does not. The copy is taken here because tabs is moved away
  // further down.
  if (tabs != lastTabs_) {
    lastTabs_ = tabs;
    ++tabsVersion_;
  }
  int shown = view_.contentsShown() ? -1 : indexOfTab(view_.shownTab());
  Json current = nullptr;
  if (album_ != nullptr && album_->getCurrentItem() != nullptr) {
    TItem* item = album_->getCurrentItem();
    TTab* owner = item->owner();
    int t = indexOfTab(owner);
    int p = owner != nullptr && owner->getCan() != nullptr ? owner->getCan()->indexOf(item) : -1;
    if (t >= 0 && p >= 0) current = Json{{"tab", t}, {"pic", p}, {"key", item->key()}};
  }
  std::string title = path_;
  std::size_t cut = title.find_last_of("\\/");
  if (cut != std::string::npos) title = title.substr(cut + 1);
  Json state{{"version", version_},
              {"dataVersion", dataVersion_},
              {"album", app::utf8(title)},
              {"path", app::displayPath(path_)},
              {"readOnly", readOnlyReason_},
              {"tabsVersion", tabsVersion_},
              {"tabs", std::move(tabs)},
              {"shown", shown},
              {"current", std::move(current)},
              {"pictures", album_ == nullptr ? 0 : album_->getNumberImages()},
              {"undo", undo_.empty() ? std::string() : undo_.back().label},
              {"redo", redo_.empty() ? std::string() : redo_.back().label},
              {"saved", Json{{"ok", save_.ok}, {"message", save_.message},
                             {"version", save_.version}}}};
  // Stored under a lock of its own, so that state() can read it while a job holds the album.
  std::lock_guard<std::mutex> hold(lastStateLock_);
  lastState_ = state;
  return state;
}

void AlbumSession::publishLocked() {
  // Taken even when nobody listens, since dataVersion_ has to follow changes to tabs and contents
  // in any case.
  ViewChanges changes = view_.take();
  if (changes.tabs || changes.contents) ++dataVersion_;
  if (!publish_) return;
  std::uint64_t tabsBefore = tabsVersion_;
  Json event = stateLocked();
  // A change that left the tabs as they were sends none of them: with thousands of tabs the
  // list is most of the state, and every page holds it already.
  if (tabsVersion_ == tabsBefore) event.erase("tabs");
  event["calls"] = changes.calls;
  event["changed"] = Json{{"tabs", changes.tabs}, {"contents", changes.contents},
                          {"current", changes.current}};
  publish_(event.dump());
}

Reply AlbumSession::tabPage(int tab, int from, int count) {
  std::lock_guard<std::mutex> hold(mutex_);
  TTab* t = tabById(tab);
  if (t == nullptr) return noSuchTab(tab);
  CAN* pictures = t->getCan();
  int total = pictures == nullptr ? 0 : pictures->count();
  if (from < 0) from = 0;
  if (count < 0) count = 0;
  if (count > 500) count = 500;
  Json list = Json::array();
  char path[PATH_TEXT_SIZE], name[PATH_TEXT_SIZE], caption[PATH_TEXT_SIZE * 4];
  // Stops at the tab's end: with 1030 pictures, from 1000 and count 500 give entries 1000 to 1029.
  // A start beyond the end gives an empty list along with the true total.
  for (int i = from; i < total && i < from + count; ++i) {
    auto* picture = static_cast<TItem*>(pictures->at(i));
    picture->getPath(path, sizeof path);
    picture->getText(name, sizeof name);
    picture->getCaption(caption, sizeof caption);
    Json entry{{"i", i},
               {"key", picture->key()},
               {"name", app::utf8(name)},
               {"path", app::displayPath(path)},
               {"caption", app::utf8(caption)},
               {"missing", !platform::fileExists(path)}};
    // The stored text too where the disk spells the path otherwise.
    std::string stored = app::storedPath(path);
    if (stored != entry["path"].get<std::string>()) entry["stored"] = stored;
    list.push_back(std::move(entry));
  }
  Reply reply;
  reply.body = Json{{"tab", tab}, {"count", total}, {"from", from}, {"dataVersion", dataVersion_},
                    {"pictures", std::move(list)}};
  return reply;
}

bool AlbumSession::picturePath(int tab, int pic, std::uint32_t key, std::string& hostPath) {
  std::lock_guard<std::mutex> hold(mutex_);
  // A tab that is gone and a picture that is gone both end as false here; the caller answers
  // either with the same 404.
  TItem* picture = pictureAt(tabById(tab), pic, key);
  if (picture == nullptr) return false;
  char path[PATH_TEXT_SIZE];
  picture->getPath(path, sizeof path);
  // The name is looked up here, under the lock; the file is then read without it.
  hostPath = platform::hostPath(path);
  return true;
}

Reply AlbumSession::show(int tab) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (tab == -1) {
    view_.showContents(true);
    // Not saved, but still counted and published, so other pages follow what is shown.
    return changed(Reply(), false);
  }
  TTab* t = tabById(tab);
  if (t == nullptr) return noSuchTab(tab);
  // As the user opens a tab: it becomes the album's current tab and the view's.
  album_->setCurrentTab(t);
  view_.setTab(t, 0);
  view_.showTab(t);
  return changed(Reply(), false);
}

Reply AlbumSession::setCurrent(int tab, int pic, std::uint32_t key) {
  std::lock_guard<std::mutex> hold(mutex_);
  TTab* t = tabById(tab);
  if (t == nullptr) return noSuchTab(tab);
  // Tab and picture are both found before anything is set, so a refused request leaves album and
  // view as they were.
  TItem* picture = pictureAt(t, pic, key);
  if (picture == nullptr) return Reply::error(404, "That picture is no longer there.");
  album_->setCurrentTab(t);
  album_->setCurrentItem(picture);
  t->setSelItem(picture);
  view_.select(picture);
  view_.setItem(picture);
  return changed(Reply(), false);
}

}  // namespace web
