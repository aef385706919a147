// The album's missing picture folders, where their files are now, and the path rewrite that
// points the album there.

#include <algorithm>
#include <map>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"
#include "web/folder_search.h"
#include "web/session.h"
#include "web/text.h"

namespace web {

namespace {

struct MissingDir {
  int pictures = 0;
  std::vector<std::string> names;  // ANSI file names, each once
};

std::string upperCased(std::string text) {
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  platform::AnsiUpper(buf.data());
  return std::string(buf.data());
}

}  // namespace

bool AlbumSession::onlyMissingBelow(const std::string& hostFrom,
                                    const std::map<std::uint32_t, bool>& dirThere,
                                    const std::map<std::uint32_t, int>& missing) const {
  std::string from, why;
  if (!libraryPath(hostFrom, PATH_TEXT_SIZE - 1, from, why)) return false;
  from = upperCased(from);
  TBagMngr* bag = album_->getPBagMngr();
  for (const auto& [dir, there] : dirThere) {
    std::string text = upperCased(bag->directory(dir));
    bool below = text.compare(0, from.size(), from) == 0 &&
                 (text.size() == from.size() || text[from.size()] == '\\');
    if (below && missing.count(dir) == 0) return false;
  }
  return true;
}

Reply AlbumSession::missingFolders() {
  std::lock_guard<std::mutex> hold(mutex_);
  TBagMngr* bag = album_->getPBagMngr();
  CAN* tabs = album_->getCurrentTabCan();
  std::map<std::uint32_t, bool> dirThere;  // directory index -> the directory exists
  std::map<std::uint32_t, MissingDir> missing;
  std::map<std::uint32_t, int> missingCounts;
  std::vector<std::uint32_t> order;
  int total = 0, missingPictures = 0;
  char path[PATH_TEXT_SIZE], name[PATH_TEXT_SIZE];
  for (int t = 0; tabs != nullptr && t < tabs->count(); ++t) {
    TTab* tab = tabAt(t);
    CAN* pictures = tab == nullptr ? nullptr : tab->getCan();
    for (int i = 0; pictures != nullptr && i < pictures->count(); ++i) {
      auto* picture = static_cast<TItem*>(pictures->at(i));
      ++total;
      std::uint32_t dir = picture->dirIndex();
      auto known = dirThere.find(dir);
      if (known == dirThere.end())
        known = dirThere.emplace(dir, bag != nullptr && platform::fileExists(bag->directory(dir)))
                    .first;
      picture->getPath(path, sizeof path);
      // In a folder that is there, each file is looked for; a folder that is gone has none.
      if (known->second && platform::fileExists(path)) continue;
      ++missingPictures;
      auto [it, fresh] = missing.try_emplace(dir);
      if (fresh) order.push_back(dir);
      ++it->second.pictures;
      ++missingCounts[dir];
      picture->getText(name, sizeof name);
      if (it->second.names.size() < 200 &&
          std::find(it->second.names.begin(), it->second.names.end(), name) ==
              it->second.names.end())
        it->second.names.push_back(name);
    }
  }
  Json folders = Json::array();
  std::vector<std::string> candidates;
  if (!order.empty()) candidates = foldersBelow(hostFolder());
  for (std::uint32_t dir : order) {
    const MissingDir& m = missing[dir];
    std::string shown = displayPath(bag->directory(dir));
    Json entry{{"dir", shown}, {"missing", m.pictures}, {"folderThere", dirThere[dir]}};
    std::string found = folderHolding(candidates, m.names);
    if (!found.empty()) {
      auto [from, to] = movedPrefix(shown, found);
      // The shorter rewrite moves every folder below `from`; when one of them still holds
      // its pictures, only the missing folder itself is pointed at its new place.
      if (!onlyMissingBelow(from, dirThere, missingCounts)) {
        from = shown;
        to = found;
      }
      entry["foundIn"] = found;
      entry["from"] = from;
      entry["to"] = to;
    }
    folders.push_back(std::move(entry));
  }
  Reply reply;
  reply.body = Json{{"total", total}, {"missing", missingPictures}, {"folders", folders}};
  return reply;
}

Reply AlbumSession::rewritePaths(const std::string& hostFrom, const std::string& hostTo) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  std::string from, to, why;
  if (hostFrom.empty() || hostFrom[0] != '/' || hostTo.empty() || hostTo[0] != '/')
    return Reply::error(400, "Both folders are absolute paths.");
  if (!libraryPath(hostFrom, PATH_TEXT_SIZE - 1, from, why) ||
      !libraryPath(hostTo, PATH_TEXT_SIZE - 1, to, why))
    return Reply::error(400, why);
  while (from.size() > 1 && from.back() == '\\') from.pop_back();
  while (to.size() > 1 && to.back() == '\\') to.pop_back();
  if (!platform::fileExists(to.c_str()))
    return Reply::error(400, "The folder " + hostTo + " is not there.");
  // The rewrite replaces the beginning of every stored directory that begins with the old
  // path: one that only begins with the same letters (/a/trip2 for /a/trip) is another
  // directory, and such an old path is refused.
  TBagMngr* bag = album_->getPBagMngr();
  std::string fromUpper = upperCased(from);
  int matching = 0;
  for (std::uint32_t i = 0; bag != nullptr && i < bag->count(); ++i) {
    if (bag->uses(i) == 0) continue;
    std::string dir = upperCased(bag->directory(i));
    if (dir.compare(0, fromUpper.size(), fromUpper) != 0) continue;
    if (dir.size() > fromUpper.size() && dir[fromUpper.size()] != '\\')
      return Reply::error(400, hostFrom + " would also rewrite " + displayPath(bag->directory(i)) +
                                   ", which is another folder.");
    ++matching;
  }
  if (matching == 0) return Reply::error(404, "No picture of the album lies in " + hostFrom + ".");
  // As the batch rewrite does, both texts are upper-cased before the picture-file manager
  // rewrites the directories.
  std::string fromText = fromUpper, toText = upperCased(to);
  album_->resetPaths(fromText.c_str(), toText.c_str());
  album_->modified(1);
  view_.note("resetPaths", false, true, false);
  Reply reply;
  reply.body["folders"] = matching;
  return changed(std::move(reply));
}

}  // namespace web
