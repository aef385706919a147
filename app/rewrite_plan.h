#pragma once
// A rewrite of an album's picture folders, worked out before anything changes. On a host that
// tells letter case apart, Trip and TRIP are two folders: the folder to move is matched as it
// is spelled (without regard to case only where the album holds one folder of that name), the
// new folder is kept as typed, and a rewrite that would give two different pictures one path
// (letter case aside: the album finds files without regard to it) is refused. Texts are ANSI,
// folders without a closing '\'.

#include <string>
#include <vector>

#include "app/outcome.h"

class TAlbum;

namespace app {

// One stored folder and what the rewrite makes of it.
struct FolderMove {
  std::string from, to;
  int pictures = 0;
};

struct RewritePlan {
  std::string from;  // the folder moved, as the album spells it ("" for a flattening rewrite)
  std::string to;    // the folder it becomes, as typed
  bool flatten = false;
  std::vector<FolderMove> moves;  // the stored folders that change, in the album's order
  int pictures = 0;               // the album's pictures
  int changed = 0;                // those whose path the rewrite changes
};

// The longest folder that every picture of the album lies in, as stored ("" when they share
// none, or the album has no pictures).
std::string commonFolder(TAlbum& album);

// The plan for moving `from` (as typed; "" = the album's common folder) and everything below
// it to `to`; with `flatten`, every picture straight into `to` (from is not used). Refuses, in
// words, a folder that is only the beginning of another's name, a folder named that the album
// holds in several spellings none of which is the one typed, a path that would outgrow 255
// bytes, and a rewrite that would give two pictures one path.
Outcome planRewrite(TAlbum& album, const std::string& from, const std::string& to, bool flatten,
                    RewritePlan& plan);

// Makes a plan on the album it was worked out for (nothing else has changed it since). The
// album is not saved.
Outcome applyRewrite(TAlbum& album, const RewritePlan& plan);

// How many of the album's pictures have a file at their path; -1 when memory ran out to tell.
int picturesFound(TAlbum& album);

}  // namespace app
