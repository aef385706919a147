// Looking for the folder that pictures whose files are missing moved to.

#include "app/folder_search.h"

#include <algorithm>
#include <set>

#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"
#include "app/text.h"

namespace app {

namespace {


// AnsiUpper works in place on a terminated text, hence the copy with a '\0' added.
std::string upper(std::string text) {
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  platform::AnsiUpper(buf.data());
  return std::string(buf.data());
}

}  // namespace

// The folders at and below `root` (host paths), breadth first, bounded.
std::vector<std::string> foldersBelow(const std::string& root) {
  std::vector<std::string> found{root};
  std::vector<std::pair<std::string, int>> queue{{root, 0}};
  for (std::size_t i = 0; i < queue.size() && found.size() < SEARCH_FOLDERS; ++i) {
    // A copy, not a reference: push_back below may move the queue's elements while dir and depth
    // are still in use.
    auto [dir, depth] = queue[i];
    // The root has depth 0, so a folder at depth 4 is in the result but is not opened.
    if (depth >= SEARCH_DEPTH) continue;
    std::vector<platform::DirEntry> entries;
    if (!platform::listDirectory(dir, entries)) continue;
    for (const auto& e : entries) {
      if (!e.isDirectory || e.name.empty() || e.name[0] == '.') continue;
      // Keeps a root of "/" from giving "//name".
      std::string sub = dir == "/" ? "/" + e.name : dir + "/" + e.name;
      found.push_back(sub);
      queue.push_back({sub, depth + 1});
      // Ends this folder's entries; the outer loop's condition then ends the search. The root
      // counts towards the limit.
      if (found.size() >= SEARCH_FOLDERS) break;
    }
  }
  return found;
}

// The first folder that holds a file of every one of the names (without regard to case).
std::string folderHolding(const std::vector<std::string>& folders,
                          const std::vector<std::string>& names) {
  return FolderNames(folders).holding(names);
}

const FolderNames::Listing& FolderNames::listingOf(std::size_t folder) {
  auto known = listings_.find(folder);
  if (known != listings_.end()) return known->second;
  // The entry is made before the listing is tried, so a folder that cannot be listed is remembered
  // too and not tried again. References to unordered_map elements stay valid when later folders
  // are added.
  Listing& listing = listings_[folder];
  std::vector<platform::DirEntry> entries;
  listing.listed = platform::listDirectory(folders_[folder], entries);
  for (const auto& e : entries) {
    if (e.isDirectory) continue;
    std::string ansi;
    // A name with no ANSI form is left out, as no wanted name could equal it.
    if (app::ansi(e.name, ansi)) listing.names.insert(upper(ansi));
  }
  return listing;
}

std::string FolderNames::holding(const std::vector<std::string>& names) {
  std::set<std::string> wanted;
  for (const auto& n : names) wanted.insert(upper(n));
  // Folders are listed as they are reached, so those after the first match stay unlisted. With no
  // names wanted, the first folder that could be listed matches.
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    const Listing& listing = listingOf(i);
    if (!listing.listed) continue;
    if (std::all_of(wanted.begin(), wanted.end(),
                    [&](const std::string& n) { return listing.names.count(n) != 0; }))
      return folders_[i];
  }
  return "";
}

std::string lookedBelowWords(const std::vector<std::string>& roots) {
  std::string words = "Looked for the missing files below";
  // Three roots are preceded by " ", ", " and " and " in turn; a single root gets " " because i ==
  // 0 is tested first.
  for (std::size_t i = 0; i < roots.size(); ++i)
    words += (i == 0 ? " " : i + 1 == roots.size() ? " and " : ", ") + shownText(roots[i]);
  return words + " (at most " + std::to_string(SEARCH_DEPTH) + " folders deep and " +
         std::to_string(SEARCH_FOLDERS) + " folders below each).";
}

}  // namespace app
