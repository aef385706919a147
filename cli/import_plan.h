#pragma once
// What `album import` will take from a folder tree, worked out before the album is opened:
// the folder's own pictures for a tab named after it, and every picture below each of its
// sub-folders, however deep, for the tab of that sub-folder.

#include <string>
#include <vector>

#include "cli/command.h"

namespace cli {

struct ImportTab {
  std::string tabName;                // ANSI, cut to a tab name's length
  std::vector<std::string> pictures;  // library paths, folder by folder in name order
};

struct ImportPlan {
  std::vector<ImportTab> tabs;
  int notPictures = 0;     // files whose content is no picture we read
  int unholdable = 0;      // pictures whose names an album cannot hold (each named on stderr)
  int foldersLeftOut = 0;  // folders whose names cannot be tab names, or that lead in a circle
  std::size_t pictureCount() const;
};

// Walks the tree under `folder` (hidden folders, whose names start with '.', are left out).
// Returns 0, or the exit code after saying what went wrong: a folder or picture that cannot
// be read stops the import before the album is touched.
int planImport(Context& context, const std::string& folder, ImportPlan& plan);

}  // namespace cli
