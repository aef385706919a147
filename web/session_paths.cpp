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
#include "app/folder_search.h"
#include "app/moved_folders.h"
#include "app/picture_folders.h"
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

}  // namespace

Reply AlbumSession::missingFolders() {
  // The album is read under its lock; the disk is asked without it, so that edits are
  // answered meanwhile.
  app::PicturePlaces places;
  std::string albumPath;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    app::Outcome copied = app::placesOf(*album_, places);
    if (!copied.done()) return Reply::error(500, sentence(copied.words));
    albumPath = platform::hostPath(path_.c_str());
  }
  app::FolderCensus census;
  app::Outcome taken = app::takeCensus(places, census);
  if (!taken.done()) return Reply::error(500, sentence(taken.words));
  std::vector<std::string> looked;
  std::vector<app::PathRewrite> rewrites = app::locateMovedFolders(albumPath, census.folders, {}, &looked);
  Json list = Json::array();
  for (std::size_t i : census.withMissing) {
    const app::PictureFolder& f = census.folders[i];
    Json entry{{"dir", f.path}, {"missing", f.missing}, {"folderThere", static_cast<bool>(census.folderThere[i])}};
    if (!f.foundIn.empty()) entry["foundIn"] = f.foundIn;
    if (f.rewrite >= 0) {
      entry["from"] = rewrites[static_cast<std::size_t>(f.rewrite)].from;
      entry["to"] = rewrites[static_cast<std::size_t>(f.rewrite)].to;
    }
    list.push_back(std::move(entry));
  }
  Reply reply;
  reply.body = Json{{"total", census.total}, {"missing", census.missingPictures}, {"folders", list}};
  bool unfound = std::any_of(census.withMissing.begin(), census.withMissing.end(),
                             [&](std::size_t i) { return census.folders[i].foundIn.empty(); });
  if (unfound && !looked.empty()) reply.body["looked"] = app::lookedBelowWords(looked);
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
  // Kept as a step: each stored folder as it was and as it became.
  try {
    Step step;
    step.kind = Step::Kind::Folders;
    step.label = "rewrite of " + app::displayPath(plan.from);
    step.before = plan.from;
    step.after = plan.to;
    for (const app::FolderMove& move : plan.moves) step.folders.emplace_back(move.from, move.to);
    record(std::move(step));
  } catch (const std::bad_alloc&) {
    forgetSteps();
  }
  album_->modified(1);
  view_.note("resetPaths", false, true, false);
  Reply reply;
  reply.body["folders"] = matching;
  return changed(std::move(reply));
}

}  // namespace web
