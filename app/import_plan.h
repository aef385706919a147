#pragma once
// What `album import` will take from a folder tree, worked out before the album is opened:
// the folder's own pictures for a tab named after it, and every picture below each of its
// sub-folders, however deep, for the tab of that sub-folder.

#include <cstdint>
#include <string>
#include <vector>

#include "app/outcome.h"

namespace app {

// A picture's key when the walk read all of its file (a small one, read whole by the one open
// that told it is a picture): the import then need not read the file again.
struct ImportKey {
  bool known = false;
  std::uint32_t key = 0;  // pictureKeyOfContent of the file's bytes
};

struct ImportTab {
  std::string tabName;                // ANSI, cut to a tab name's length
  std::vector<std::string> pictures;  // library paths, folder by folder in name order
  std::vector<ImportKey> keys;        // one for each of pictures
};

struct ImportPlan {
  std::vector<ImportTab> tabs;
  int notPictures = 0;     // files whose content is no picture we read
  int unholdable = 0;      // pictures whose names an album cannot hold (each named in notes)
  int foldersLeftOut = 0;  // folders whose names cannot be tab names, or that lead in a circle
  int notFiles = 0;        // pipes, devices, sockets, links to nothing or in a circle (in notes)
  std::vector<std::string> notes;  // what was left out and why, one line each, in walk order
  std::size_t pictureCount() const;
};

// Walks the tree under `folder` (a host path as typed; hidden folders, whose names start with
// '.', are left out). Done, or what stops the import before the album is touched: a folder
// name that cannot be a tab's (BadInput), a folder or picture that cannot be read (BadPicture).
Outcome planImport(const std::string& folder, ImportPlan& plan);

}  // namespace app
