#pragma once
// Looking for the folder that pictures whose files are missing moved to: the folders at and
// below a root, and the first of them that holds files of every name. Host paths are UTF-8;
// names are ANSI.

#include <string>
#include <vector>

namespace app {

// The folders at and below root (host paths), breadth first, at most 4 deep and 2000 in all.
std::vector<std::string> foldersBelow(const std::string& root);
// The first folder that holds a file of every one of the names (without regard to case); ""
// when none does.
std::string folderHolding(const std::vector<std::string>& folders,
                          const std::vector<std::string>& ansiNames);

}  // namespace app
