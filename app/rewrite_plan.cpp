#include "app/rewrite_plan.h"

#include <cerrno>
#include <map>
#include <new>
#include <set>

#include "app/text.h"
#include "vellumoire/album.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"

namespace app {

namespace {

constexpr std::size_t PATH_LIMIT = 255;

std::string folded(std::string text) {
  platform::AnsiUpper(text.data());
  return text;
}

bool sameButCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && folded(a) == folded(b);
}

// Whether dir is `folder` or lies below it, as spelled (exact) or letter case aside.
bool isOrUnder(const std::string& dir, const std::string& folder, bool exact) {
  if (dir.size() < folder.size()) return false;
  std::string head = dir.substr(0, folder.size());
  if (exact ? head != folder : !sameButCase(head, folder)) return false;
  return dir.size() == folder.size() || dir[folder.size()] == '\\' ||
         (!folder.empty() && folder.back() == '\\');
}

// Each picture of the album with its stored folder.
template <class Visit>
void forEachPicture(TAlbum& album, Visit&& visit) {
  CAN* tabs = album.getCurrentTabCan();
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
    CAN* pictures = static_cast<TTab*>(tabs->at(i))->getCan();
    for (int j = 0; pictures != nullptr && j < pictures->count(); ++j)
      visit(*static_cast<TItem*>(pictures->at(j)));
  }
}

std::string pathOf(const TItem& picture) {
  char path[PATH_TEXT_SIZE];
  picture.getPath(path, sizeof path);
  return path;
}

// What the plan makes of a stored folder ("" flags: unchanged, when it returns false).
bool moved(const RewritePlan& plan, const std::string& dir, std::string& to) {
  if (plan.flatten) {
    to = plan.to;
    return true;
  }
  if (!isOrUnder(dir, plan.from, true)) return false;
  to = plan.to + dir.substr(plan.from.size());
  return true;
}

std::string joined(const std::string& dir, const std::string& rest) {
  if (!dir.empty() && dir.back() == '\\' && !rest.empty() && rest.front() == '\\')
    return dir + rest.substr(1);
  return dir + rest;
}

}  // namespace

std::string commonFolder(TAlbum& album) {
  TBagMngr* bag = album.getPBagMngr();
  bool any = false;
  std::string common;
  for (std::uint32_t i = 0; bag != nullptr && i < bag->count(); ++i) {
    if (bag->uses(i) == 0) continue;
    std::string dir = bag->directory(i);
    while (dir.size() > 1 && dir.back() == '\\') dir.pop_back();
    if (!any) {
      common = dir;
      any = true;
      continue;
    }
    // The longest beginning of both that ends at a folder's end.
    std::size_t n = 0;
    while (n < common.size() && n < dir.size() && common[n] == dir[n]) ++n;
    if (n == common.size() && (n == dir.size() || dir[n] == '\\')) continue;
    if (n == dir.size() && common[n] == '\\') {
      common = dir;
      continue;
    }
    std::size_t cut = common.rfind('\\', n == 0 ? 0 : n - 1);
    if (cut == std::string::npos) {
      common.clear();
      break;
    }
    common.resize(cut == 0 ? 1 : cut);  // "\" itself, the root, is a folder too
  }
  return common;
}

Outcome planRewrite(TAlbum& album, const std::string& fromTyped, const std::string& to,
                    bool flatten, RewritePlan& plan) {
  try {
    plan = RewritePlan{};
    plan.to = to;
    plan.flatten = flatten;
    TBagMngr* bag = album.getPBagMngr();
    if (bag == nullptr) return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
    if (!flatten) {
      std::string from = fromTyped.empty() ? commonFolder(album) : fromTyped;
      if (from.empty())
        return Outcome::fail(Kind::BadInput,
                             "the album's pictures share no folder; name the one to move with "
                             "--from, or put every picture straight into the new folder with "
                             "--flatten");
      // The spellings of `from` among the stored folders. A folder whose name `from` only
      // begins (Trips beside Trip) is another folder, which the rewrite leaves as it is.
      std::set<std::string> spellings;
      for (std::uint32_t i = 0; i < bag->count(); ++i) {
        if (bag->uses(i) == 0) continue;
        std::string dir = bag->directory(i);
        if (isOrUnder(dir, from, false)) spellings.insert(dir.substr(0, from.size()));
      }
      if (spellings.count(from) == 0 && spellings.size() > 1) {
        std::string names;
        for (const std::string& s : spellings) names += (names.empty() ? "" : ", ") + displayPath(s);
        return Outcome::fail(Kind::BadInput,
                             displayPath(from) + " names " + std::to_string(spellings.size()) +
                                 " folders of the album that differ only in letter case (" +
                                 names + "); give the one meant as it is spelled");
      } else if (spellings.count(from) == 0 && spellings.size() == 1) {
        from = *spellings.begin();  // the one folder of that name
      }
      plan.from = from;
    }

    // Every stored folder that changes, and its length.
    for (std::uint32_t i = 0; i < bag->count(); ++i) {
      if (bag->uses(i) == 0) continue;
      std::string dir = bag->directory(i), next;
      if (!moved(plan, dir, next) || next == dir) continue;
      if (next.size() > PATH_LIMIT)
        return Outcome::fail(Kind::BadInput,
                             displayPath(dir) + " would become " + std::to_string(next.size()) +
                                 " bytes long under " + displayPath(to) +
                                 "; a picture directory holds at most 255");
      plan.moves.push_back({dir, next, bag->uses(i)});
    }

    // No two different pictures may end with one path: not one spelling (the same file on any
    // host), nor two spellings that differ only in letter case where the old ones differed in
    // more (the album finds files without regard to case). Trip/a.jpg and TRIP/a.jpg may stay
    // two such spellings: they were before.
    std::map<std::string, std::string> exactly, caseBlind;  // new path -> old path
    Outcome clash = Outcome::ok();
    forEachPicture(album, [&](TItem& picture) {
      if (!clash.done()) return;
      ++plan.pictures;
      std::string path = pathOf(picture);
      std::string dir = bag->directory(picture.dirIndex()), next;
      std::string newPath = path;
      if (moved(plan, dir, next) && next != dir && path.compare(0, dir.size(), dir) == 0) {
        newPath = joined(next, path.substr(dir.size()));
        ++plan.changed;
      }
      if (newPath.size() > PATH_LIMIT) {
        clash = Outcome::fail(Kind::BadInput, displayPath(path) + " would become " +
                                                  std::to_string(newPath.size()) +
                                                  " bytes long; a picture path holds at most 255");
        return;
      }
      auto [same, fresh] = exactly.emplace(newPath, path);
      std::string other = fresh ? "" : same->second;
      if (other.empty() || other == path) {
        auto [alike, new_] = caseBlind.emplace(folded(newPath), path);
        if (!new_ && folded(alike->second) != folded(path)) other = alike->second;
      }
      if (other.empty() || other == path) return;
      clash = Outcome::fail(Kind::Conflict,
                            "the rewrite would give two different pictures one path: " +
                                displayPath(other) + " and " + displayPath(path) +
                                " would both be " + displayPath(newPath) +
                                "; nothing was changed");
    });
    return clash;
  } catch (const std::bad_alloc&) {
    return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
  }
}

Outcome applyRewrite(TAlbum& album, const RewritePlan& plan) {
  TBagMngr* bag = album.getPBagMngr();
  if (bag == nullptr) return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
  if (plan.moves.empty()) return Outcome::ok();
  int changed = plan.flatten ? bag->resetPaths(nullptr, plan.to.c_str())
                             : bag->resetPathsAsSpelled(plan.from.c_str(), plan.to.c_str());
  if (changed < 0) return Outcome::fail(Kind::OutOfMemory, NOT_CHANGED);
  return Outcome::ok();
}

int picturesFound(TAlbum& album) {
  int found = 0;
  bool told = true;
  forEachPicture(album, [&](TItem& picture) {
    if (platform::fileExists(pathOf(picture).c_str())) ++found;
    else if (platform::lastFileError() == ENOMEM) told = false;
  });
  return told ? found : -1;
}

}  // namespace app
