// Editing tabs and pictures: each edit is the album's own operation, saved at once.

#include <new>

#include "vellumoire/album.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "vellumoire/platform/strings.h"
#include "vellumoire/platform/wintypes.h"
#include "vellumoire/printer/image.h"
#include "web/session.h"
#include "web/text.h"

namespace web {

namespace {

// A tab name as the album holds it: 1 to 79 characters of Windows-1252.
bool tabName(const std::string& utf8Name, std::string& name, std::string& why) {
  if (!ansi(utf8Name, name)) {
    why = "The name holds a character that an album cannot store.";
    return false;
  }
  if (name.empty() || name.size() > TAB_NAME_MAX) {
    why = "A tab's name has 1 to " + std::to_string(TAB_NAME_MAX) + " characters.";
    return false;
  }
  return true;
}

bool sameNameNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (platform::ansiUpperChar(static_cast<unsigned char>(*a)) !=
        platform::ansiUpperChar(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

TTOCItem* entryOf(TAlbum& album, const TTab* tab) {
  CAN* toc = album.getTOCCan();
  for (int i = 0; toc != nullptr && i < toc->count(); ++i) {
    WNDTHING* e = toc->at(i);
    if (e != nullptr && e->type() == TYPE_ENTRY && static_cast<TTOCItem*>(e)->tab == tab)
      return static_cast<TTOCItem*>(e);
  }
  return nullptr;
}

}  // namespace

Reply AlbumSession::newTab(const std::string& utf8Name) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  std::string name, why;
  if (!tabName(utf8Name, name, why)) return Reply::error(400, why);
  TTab* tab = TTab::create(album_->hWnd, name.c_str(), album_->getPStrDict(),
                           album_->getPBagMngr());
  if (tab == nullptr) return Reply::error(500, "Out of memory; the album was not changed.");
  if (album_->addNewTab(tab, nullptr, 0) == 0) {
    delete tab;
    return Reply::error(409, "The album already has a tab named '" + utf8Name + "'.");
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
  std::string name, why;
  if (!tabName(utf8Name, name, why)) return Reply::error(400, why);
  // Two categories of one name (in any letter case) are not allowed, as when a tab is added.
  char other[TAB_NAME_MAX + 2];
  CAN* tabs = album_->getCurrentTabCan();
  for (int i = 0; i < tabs->count(); ++i) {
    TTab* t = tabAt(i);
    if (t == nullptr || t == tab) continue;
    t->getName(other, sizeof other);
    if (sameNameNoCase(other, name.c_str()))
      return Reply::error(409, "The album already has a tab named '" + utf8(other) + "'.");
  }
  if (tab->rename(name.c_str()) == 0)
    return Reply::error(500, "Out of memory; the album was not changed.");
  album_->tabModified(tab);
  album_->createTOC(album_->hWnd);
  album_->modified(1);
  view_.note("rename", true, false, false);
  return changed(Reply());
}

Reply AlbumSession::removeTab(int id) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  album_->removeTab(tab);  // tab is destroyed: not used again
  return changed(Reply());
}

Reply AlbumSession::sortTabs() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  // Sorting does not mark the album modified; the new order is saved all the same.
  album_->alphabetize(album_->hWnd);
  view_.note("alphabetize", true, false, true);
  return changed(Reply());
}

Reply AlbumSession::exchangeTabs(int a, int b) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* first = tabById(a);
  TTab* second = tabById(b);
  if (first == nullptr) return noSuchTab(a);
  if (second == nullptr) return noSuchTab(b);
  if (first == second) return Reply();
  TTOCItem* entryA = entryOf(*album_, first);
  TTOCItem* entryB = entryOf(*album_, second);
  if (entryA == nullptr || entryB == nullptr)
    return Reply::error(500, "Out of memory; the album was not changed.");
  album_->shuffleObjects(album_->hWnd, entryA, entryB);
  album_->createTOC(album_->hWnd);  // the table of contents follows the tabs
  view_.note("shuffleObjects", true, false, true);
  return changed(Reply());
}

Reply AlbumSession::setCaption(int tab, int pic, std::uint32_t key, const std::string& utf8Text) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* owner = tabById(tab);
  if (owner == nullptr) return noSuchTab(tab);
  TItem* picture = pictureAt(owner, pic, key);
  if (picture == nullptr) return Reply::error(404, "That picture is no longer there.");
  std::string text;
  if (!ansi(utf8Text, text))
    return Reply::error(400, "The caption holds a character that an album cannot store.");
  if (picture->setCaption(text.c_str()) == 0)
    return Reply::error(500, "Out of memory; the album was not changed.");
  album_->modified(1);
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
  int added = 0;
  // The tab is opened in the view, as the user would before adding to it.
  album_->setCurrentTab(tab);
  view_.setTab(tab, 0);
  view_.showTab(tab);
  for (const std::string& host : hostPaths) {
    std::string path, why;
    if (!libraryPath(host, PATH_TEXT_SIZE - 1, path, why) ||
        checkPictureFile(path, why) != PictureCheck::Picture) {
      skipped.push_back(host + ": " + why);
      continue;
    }
    TItem* picture = TItem::fromFile(album_->hWnd, path.c_str(), nullptr, album_->getPStrDict(),
                                     album_->getPBagMngr(), tab);
    if (picture == nullptr) {
      skipped.push_back(host + ": out of memory");
      continue;
    }
    messages_.catchInto(&messages);
    int taken = album_->addItem(album_->hWnd, picture, nullptr);
    messages_.catchInto(nullptr);
    if (taken == 0) {
      delete picture;
      continue;
    }
    ++added;
  }
  Reply reply;
  reply.body = Json{{"added", added}, {"messages", messages}, {"skipped", skipped}};
  return changed(std::move(reply));
}

Reply AlbumSession::removePicture(int id, int pic, std::uint32_t key) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  TTab* tab = tabById(id);
  if (tab == nullptr) return noSuchTab(id);
  TItem* picture = pictureAt(tab, pic, key);
  if (picture == nullptr) return Reply::error(404, "That picture is no longer there.");
  // As the user would: open the tab, select the picture, remove it.
  album_->setCurrentTab(tab);
  view_.setTab(tab, 0);
  view_.select(picture);
  album_->removeItem(album_->hWnd, picture, 0);  // picture is destroyed: not used again
  return changed(Reply());
}

}  // namespace web
