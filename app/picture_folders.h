#pragma once
// The folders an album's pictures lie in and which of its pictures' files are missing: what
// `album check` and the page's search for moved folders both start from. The album is read
// once (placesOf, under whatever lock guards it) and the files are looked at afterwards
// without it, so that a server answers edits while the disk is asked.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/moved_folders.h"
#include "app/outcome.h"

class TAlbum;

namespace app {

// Where each picture of an album lies, copied out of the album (library paths, ANSI).
struct PicturePlaces {
  std::vector<std::string> folders;  // each folder once, in the order first met
  struct Place {
    std::size_t folder = 0;  // into folders
    std::string path;        // the picture's full path
    std::string name;        // its file name as the album stores it
  };
  std::vector<Place> pictures;  // every picture of every tab, in the album's order
};

// Every picture of the album, tab after tab. OutOfMemory when the copy cannot be made.
Outcome placesOf(TAlbum& album, PicturePlaces& places);

// The album's folders with their counts, and per folder the paths of its missing pictures.
struct FolderCensus {
  std::vector<PictureFolder> folders;             // as placesOf's folders, with path shown
  std::vector<bool> folderThere;                  // the folder itself exists
  std::vector<std::vector<std::string>> missing;  // per folder, its missing paths, each once
  std::vector<std::size_t> withMissing;           // folders with missing pictures, in order met
  int total = 0;                                  // pictures
  int missingPictures = 0;                        // pictures whose file is missing (a path twice: twice)
};

// Looks for each picture's file: a picture in a folder that is gone is missing without a look
// at its file. `found` is called once for each picture whose file is there (a path named twice:
// each time) and may stop the census by returning an outcome that is not done, which is then
// returned. OutOfMemory when a look could not be made for want of memory (the picture is not
// known to be missing).
Outcome takeCensus(const PicturePlaces& places, FolderCensus& census,
                   const std::function<Outcome(const std::string& path)>& found = {});
// The same, where the caller's own look at each file (in a folder that is there) tells whether
// it is there, so that a file is opened once: `look` sets `there` (false: missing, with the
// file error of its last call telling why, ENOMEM when memory ran out) and may stop the census
// as `found` does.
Outcome takeCensusByLooking(
    const PicturePlaces& places, FolderCensus& census,
    const std::function<Outcome(const std::string& path, bool& there)>& look);

}  // namespace app
