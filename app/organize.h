#pragma once
// Organizing pictures, each action once for the program and the page: copying and moving
// pictures between tabs (as the user adds and removes them, so that a tab never holds one
// path twice), putting pictures of a tab at another place, and sorting a tab by name (in
// natural order) or by the date taken. The order of a tab is its container's, which is what
// is saved and printed. Outcomes as in app/outcome.h; the caller saves after a change.

#include <string>
#include <unordered_set>
#include <vector>

#include "app/outcome.h"

class TAlbum;
class TTab;
class TItem;
class NOTEBOOK;

namespace app {

// What a copy or move did with each picture.
struct Placed {
  int placed = 0;                  // copied or moved
  std::vector<std::string> already;  // display paths of the pictures the tab held already
  // One line for people: "2 pictures moved to Travel; 450 pictures are already in DCIM".
  std::string summary(const char* verb, const std::string& utf8Tab) const;
};

// Copies of the pictures (with their captions and keys) added to tab `to`, in the order
// given, as the user adds pictures. A picture whose path the tab holds already is left out:
// one picture alone is refused by the album itself, with its message ("#800 - ..."), and
// gives Conflict; of several, those the tab holds are counted in `placed.already` with no
// message, and the others are added (Done). All or nothing: OutOfMemory when a copy could not
// be made, and the copies made before it are taken out again.
Outcome copyPictures(TAlbum& album, NOTEBOOK& view, const std::vector<TItem*>& pictures,
                     TTab& to, Placed& placed);
// The same, and each picture that was copied is removed from its own tab (a picture already
// in `to` stays where it is). A picture of `to` itself is left where it is. The pictures
// given are destroyed when moved: the caller does not use them again.
Outcome movePictures(TAlbum& album, NOTEBOOK& view, const std::vector<TItem*>& pictures,
                     TTab& to, Placed& placed);

// Pictures of tab put, in the order given, before picture `before` (NULL: at the end).
// BadInput when a picture is not the tab's, or when `before` is one of those moved.
Outcome placePictures(TAlbum& album, TTab& tab, const std::vector<TItem*>& pictures,
                      TItem* before);
// Picture moved to place `index` (from 0) of its tab, the others keeping their order.
Outcome placePicture(TAlbum& album, TTab& tab, TItem& picture, int index);

enum class SortBy { Name, Date };
// A tab's pictures in order of their file names (natural order: IMG_2 before IMG_10, letter
// case aside) or of the date each was taken (the photograph's own date, else the file's
// time; pictures whose file is missing go last). Pictures that tie keep their order. A file
// that is there but cannot be read stops the sort (BadPicture): nothing is changed.
Outcome sortTab(TAlbum& album, TTab& tab, SortBy by);
// The sort's order of texts, as places: natural order of `names` (texts of Windows-1252), or
// of `dates` (texts that order as times; "" last) with the names breaking ties.
std::vector<int> sortedPlaces(const std::vector<std::string>& names,
                              const std::vector<std::string>& dates, SortBy by);
// Whether a is before b in natural order (digit runs as numbers, letter case aside).
bool naturalLess(const std::string& a, const std::string& b);
// The order of a folder's listing as a person reads it: natural order, and names alike but
// for letter case by their bytes, so that no two names are alike.
bool listingLess(const std::string& a, const std::string& b);

// The path texts (ANSI, as the album compares them) of every picture the album holds, in any
// tab: what `album import --new` leaves out.
std::unordered_set<std::string> heldPaths(TAlbum& album);

}  // namespace app
