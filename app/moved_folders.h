#pragma once
// Where the folders of pictures whose files are missing went, and the path rewrites that point
// the album there. A rewrite changes its old folder and every stored directory below it, so
// one is suggested only when each directory it changes is a folder whose pictures are all
// missing and it lands exactly where that folder's files are now: a folder that still holds
// its pictures is never touched. Paths are as shown (UTF-8, '/' between the parts; a drive
// path as the album holds it); names are ANSI.

#include <string>
#include <vector>

namespace app {

// One folder that pictures of the album lie in.
struct PictureFolder {
  std::string path;
  int pictures = 0;                       // the album's pictures in it
  int missing = 0;                        // those whose files cannot be found
  std::vector<std::string> missingNames;  // their file names, each once
  std::string foundIn;                    // the folder holding a file of every one of those names
  int rewrite = -1;                       // the rewrite that points it at foundIn; -1 when none may
};

// A rewrite of the picture directories: `from` and every directory below it moved to `to`.
struct PathRewrite {
  std::string from, to;
  bool operator==(const PathRewrite&) const = default;
};

// Fills in where the files of every folder with missing pictures are and plans the rewrites
// that point the album there (planRewrites). `folders` holds every folder of the album's
// pictures, also those with none missing. Looks below the folders of `search` (host paths,
// first), the folder of the album file (a host path, made absolute), the nearest existing
// folder above each folder whose pictures are missing, and the home folder, each bounded as
// foldersBelow is; `lookedIn` (when given) receives the roots looked below, each once, in the
// order looked.
std::vector<PathRewrite> locateMovedFolders(const std::string& albumHostPath,
                                            std::vector<PictureFolder>& folders,
                                            const std::vector<std::string>& search = {},
                                            std::vector<std::string>* lookedIn = nullptr);

// The rewrites, to be made in their order, that point the folders whose pictures are all missing
// at foundIn, and each folder's `rewrite`. For each such folder, the widest rewrite is taken that
// drops the trailing parts the old and the new path end in alike and still changes only such
// folders, each to its own foundIn (a later rewrite is judged on the paths the earlier ones
// left); the folder alone when no wider one may; none when even that would change another
// folder (one below it that still holds its pictures, one whose name only begins alike).
std::vector<PathRewrite> planRewrites(std::vector<PictureFolder>& folders);

}  // namespace app
