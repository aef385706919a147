#pragma once
// Looking for the folder that pictures whose files are missing moved to: the folders at and
// below a root, and the first of them that holds files of every name. Host paths are UTF-8;
// names are ANSI.

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace app {

// How far below a root is looked.
constexpr int SEARCH_DEPTH = 4;              // folders deep
constexpr std::size_t SEARCH_FOLDERS = 2000;  // folders in all

// The folders at and below root (host paths), breadth first, at most SEARCH_DEPTH deep and
// SEARCH_FOLDERS in all.
std::vector<std::string> foldersBelow(const std::string& root);
// Where was looked, as a person reads it: "Looked for the missing files below /a, /b and /c
// (at most 4 folders deep and 2000 folders below each)." (UTF-8; a stray byte of the roots as
// U+FFFD.)
std::string lookedBelowWords(const std::vector<std::string>& roots);
// The first folder that holds a file of every one of the names (without regard to case); ""
// when none does.
std::string folderHolding(const std::vector<std::string>& folders,
                          const std::vector<std::string>& ansiNames);

// The same for many sets of names over one list of folders: each folder is listed once, when
// first asked about, and its names are kept (a check of an album whose folders all moved
// would otherwise list every folder below the album once for every folder of the album).
class FolderNames {
 public:
  explicit FolderNames(std::vector<std::string> folders) : folders_(std::move(folders)) {}
  std::string holding(const std::vector<std::string>& ansiNames);

 private:
  struct Listing {
    bool listed = false;           // the folder could be listed
    std::set<std::string> names;   // its files' names, ANSI, upper-cased
  };
  const Listing& listingOf(std::size_t folder);
  std::vector<std::string> folders_;
  std::unordered_map<std::size_t, Listing> listings_;
};

}  // namespace app
