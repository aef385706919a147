// Where the folders of missing pictures went, and the rewrites that point the album there
// without changing a picture that is found.

#include "app/moved_folders.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"
#include "app/folder_search.h"
#include "app/text.h"

namespace app {

namespace {

// A path as the rewrite compares it: ANSI, upper-cased, '/' between the parts. False when it
// holds a character that an album cannot store (no rewrite can name it).
bool comparable(const std::string& shown, std::string& out) {
  std::string text;
  if (!ansi(shown, text)) return false;
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  platform::AnsiUpper(buf.data());
  out.assign(buf.data());
  for (char& c : out)
    if (c == '\\') c = '/';
  return true;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Where each separator of a path is.
std::vector<std::size_t> separators(const std::string& path) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (isSeparator(path[i])) at.push_back(i);
  return at;
}

// The rewrites that could move `from` to `to`, the widest first: both paths without none, one,
// two ... of the trailing parts they end in alike (letter case aside), always keeping the first
// part below the root, so that no rewrite is of a root.
std::vector<PathRewrite> candidates(const std::string& from, const std::string& to) {
  std::vector<PathRewrite> out{{from, to}};
  std::vector<std::size_t> a = separators(from), b = separators(to);
  // A path of n separators has n + 1 parts; part k of them begins after separator k - 1.
  std::size_t na = a.size(), nb = b.size();
  while (na >= 2 && nb >= 2) {
    std::string x, y;
    if (!comparable(from.substr(a[na - 1] + 1), x) || !comparable(to.substr(b[nb - 1] + 1), y) ||
        x != y || x.empty())
      break;
    out.push_back({from.substr(0, a[na - 1]), to.substr(0, b[nb - 1])});
    --na;
    --nb;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<PathRewrite> planRewrites(std::vector<PictureFolder>& folders) {
  std::size_t n = folders.size();
  std::vector<std::string> at(n);      // each folder's path as compared, after the rewrites so far
  std::vector<std::string> target(n);  // where it is to go, as compared
  std::vector<bool> movable(n);        // all its pictures missing, their files found
  for (std::size_t i = 0; i < n; ++i) {
    PictureFolder& f = folders[i];
    f.rewrite = -1;
    if (!comparable(f.path, at[i])) at[i].clear();  // not an album's path: no rewrite reaches it
    movable[i] = f.pictures > 0 && f.missing == f.pictures && !f.foundIn.empty() &&
                 !at[i].empty() && comparable(f.foundIn, target[i]);
  }
  std::vector<PathRewrite> rewrites;
  for (std::size_t i = 0; i < n; ++i) {
    if (!movable[i] || folders[i].rewrite >= 0) continue;
    for (const PathRewrite& candidate : candidates(folders[i].path, folders[i].foundIn)) {
      std::string from, to;
      if (!comparable(candidate.from, from) || !comparable(candidate.to, to)) continue;
      std::vector<std::size_t> changed;
      bool sound = true;
      for (std::size_t j = 0; j < n && sound; ++j) {
        const std::string& dir = at[j];
        if (dir.compare(0, from.size(), from) != 0) continue;
        // A folder whose name only begins with the same letters (trip2 beside trip) is another
        // folder, which the rewrite leaves as it is; a folder below that is not to move, or
        // not to there, would be broken.
        if (dir.size() > from.size() && dir[from.size()] != '/') continue;
        if (!movable[j] || folders[j].rewrite >= 0)
          sound = false;
        else if (to + dir.substr(from.size()) != target[j])
          sound = false;
        else
          changed.push_back(j);
      }
      if (!sound) continue;
      int index = static_cast<int>(rewrites.size());
      rewrites.push_back(candidate);
      for (std::size_t j : changed) {
        folders[j].rewrite = index;
        at[j] = target[j];
      }
      break;
    }
  }
  return rewrites;
}

namespace {

// The absolute folder of a file (a host path): found folders are offered as rewrites, which
// take absolute paths only.
std::string folderOf(const std::string& hostPath) {
  std::error_code ec;
  std::string path = std::filesystem::absolute(hostPath, ec).lexically_normal().string();
  if (ec) path = hostPath;
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

namespace {

// The nearest folder at or above a folder's path (as shown) that exists on the disk.
std::string nearestExisting(const std::string& shown) {
  std::string path = shown;
  while (!path.empty() && path != "/") {
    platform::HostFileInfo info;
    if (platform::hostFileInfo(path, info) && info.folder) return path;
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  return "";
}

}  // namespace

std::vector<PathRewrite> locateMovedFolders(const std::string& albumHostPath,
                                            std::vector<PictureFolder>& folders,
                                            const std::vector<std::string>& search,
                                            std::vector<std::string>* lookedIn) {
  bool anyMissing = std::any_of(folders.begin(), folders.end(),
                                [](const PictureFolder& f) { return f.missing > 0; });
  if (anyMissing) {
    // The roots: those given, the album's folder, the nearest existing folder above each
    // folder of missing pictures, and home. A root below one looked in already adds nothing.
    std::vector<std::string> roots = search;
    roots.push_back(folderOf(albumHostPath));
    for (const PictureFolder& f : folders)
      if (f.missing > 0 && f.path.size() > 0 && f.path[0] == '/') {
        std::string near = nearestExisting(f.path);
        if (!near.empty() && near != "/") roots.push_back(near);
      }
    std::string home = platform::homeFolder();
    if (!home.empty() && home[0] == '/') roots.push_back(home);
    std::vector<std::string> looked, below;
    auto under = [](const std::string& path, const std::string& root) {
      return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                              (root == "/" || path[root.size()] == '/'));
    };
    for (std::string root : roots) {
      while (root.size() > 1 && root.back() == '/') root.pop_back();
      if (std::any_of(looked.begin(), looked.end(), [&](const std::string& l) { return under(root, l); }))
        continue;
      looked.push_back(root);
      std::vector<std::string> part = foldersBelow(root);
      below.insert(below.end(), part.begin(), part.end());
    }
    // Each folder below is listed once for all the missing folders' names.
    FolderNames names(std::move(below));
    for (PictureFolder& f : folders)
      if (f.missing > 0 && !f.missingNames.empty()) f.foundIn = names.holding(f.missingNames);
    if (lookedIn != nullptr) *lookedIn = looked;
  }
  return planRewrites(folders);
}

}  // namespace app
