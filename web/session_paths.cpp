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
#include "app/moved_folders.h"
#include "web/session.h"
#include "app/rewrite_plan.h"
#include "app/text.h"

namespace web {

namespace {

// An action's words as the page's sentence.
std::string sentence(std::string words) {
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
  return words + ".";
}

constexpr std::size_t kNamesLooked = 200;  // names of one folder looked for, at most

}  // namespace

Reply AlbumSession::missingFolders() {
  std::lock_guard<std::mutex> hold(mutex_);
  TBagMngr* bag = album_->getPBagMngr();
  CAN* tabs = album_->getCurrentTabCan();
  std::vector<app::PictureFolder> folders;           // every folder of the album's pictures
  std::map<std::uint32_t, std::size_t> where;   // directory index -> its place in folders
  std::vector<bool> there;                      // the folder exists
  int total = 0, missingPictures = 0;
  char path[PATH_TEXT_SIZE], name[PATH_TEXT_SIZE];
  for (int t = 0; bag != nullptr && tabs != nullptr && t < tabs->count(); ++t) {
    TTab* tab = tabAt(t);
    CAN* pictures = tab == nullptr ? nullptr : tab->getCan();
    for (int i = 0; pictures != nullptr && i < pictures->count(); ++i) {
      auto* picture = static_cast<TItem*>(pictures->at(i));
      ++total;
      std::uint32_t dir = picture->dirIndex();
      auto [known, fresh] = where.try_emplace(dir, folders.size());
      if (fresh) {
        folders.push_back({});
        folders.back().path = app::displayPath(bag->directory(dir));
        there.push_back(platform::fileExists(bag->directory(dir)));
      }
      app::PictureFolder& folder = folders[known->second];
      ++folder.pictures;
      picture->getPath(path, sizeof path);
      // In a folder that is there, each file is looked for; a folder that is gone has none.
      if (there[known->second] && platform::fileExists(path)) continue;
      ++missingPictures;
      ++folder.missing;
      picture->getText(name, sizeof name);
      if (folder.missingNames.size() < kNamesLooked &&
          std::find(folder.missingNames.begin(), folder.missingNames.end(), name) ==
              folder.missingNames.end())
        folder.missingNames.push_back(name);
    }
  }
  std::vector<app::PathRewrite> rewrites = app::locateMovedFolders(platform::hostPath(path_.c_str()), folders);
  Json list = Json::array();
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const app::PictureFolder& f = folders[i];
    if (f.missing == 0) continue;
    Json entry{{"dir", f.path}, {"missing", f.missing}, {"folderThere", static_cast<bool>(there[i])}};
    if (!f.foundIn.empty()) entry["foundIn"] = f.foundIn;
    if (f.rewrite >= 0) {
      entry["from"] = rewrites[static_cast<std::size_t>(f.rewrite)].from;
      entry["to"] = rewrites[static_cast<std::size_t>(f.rewrite)].to;
    }
    list.push_back(std::move(entry));
  }
  Reply reply;
  reply.body = Json{{"total", total}, {"missing", missingPictures}, {"folders", list}};
  return reply;
}

Reply AlbumSession::rewritePaths(const std::string& hostFrom, const std::string& hostTo) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  std::string from, to, why;
  if (hostFrom.empty() || hostFrom[0] != '/' || hostTo.empty() || hostTo[0] != '/')
    return Reply::error(400, "Both folders are absolute paths.");
  if (!app::libraryPath(hostFrom, PATH_TEXT_SIZE - 1, from, why) ||
      !app::libraryPath(hostTo, PATH_TEXT_SIZE - 1, to, why))
    return Reply::error(400, why);
  while (from.size() > 1 && from.back() == '\\') from.pop_back();
  while (to.size() > 1 && to.back() == '\\') to.pop_back();
  if (!platform::fileExists(to.c_str()))
    return Reply::error(400, "The folder " + hostTo + " is not there.");
  // The folder as the disk spells it (Trip and TRIP are two), the new one as given, and no
  // rewrite that would give two pictures one path (app/rewrite_plan.h).
  app::RewritePlan plan;
  app::Outcome planned = app::planRewrite(*album_, from, to, false, plan);
  if (!planned.done()) return Reply::error(planned.kind == app::Kind::OutOfMemory ? 500 : 400, sentence(planned.words));
  if (plan.moves.empty()) return Reply::error(404, "No picture of the album lies in " + hostFrom + ".");
  app::Outcome applied = app::applyRewrite(*album_, plan);
  if (!applied.done()) return Reply::error(500, sentence(applied.words));
  int matching = static_cast<int>(plan.moves.size());
  album_->modified(1);
  view_.note("resetPaths", false, true, false);
  Reply reply;
  reply.body["folders"] = matching;
  return changed(std::move(reply));
}

}  // namespace web
