#pragma once
// Putting back what a change took out, for taking a change back: a picture as the album held
// it (its stored key kept, its file not read again: it may have changed or gone since) and a
// tab at a place among the tabs. Outcomes as in app/outcome.h; the caller saves after a
// change.

#include <cstdint>
#include <string>
#include <vector>

#include "app/outcome.h"

class TAlbum;
class TTab;
class TItem;
class NOTEBOOK;

namespace app {

// The picture (ANSI path and caption, "" for none, and its key) added to the tab as the user
// adds one (see addPicture): Conflict when the tab holds a picture of that path already (the
// album has said so in its message box), OutOfMemory when the album could not take it.
Outcome putBackPicture(TAlbum& album, NOTEBOOK& view, TTab& tab, const std::string& ansiPath,
                       const std::string& ansiCaption, std::uint32_t key);
// Pictures of the tab put at places of it (from 0, each clamped to the tab), the others
// keeping their order: the picture of the lowest place first, so that each place counts the
// pictures before it as they will be. NotFound when a picture is not the tab's, BadInput when
// one is given twice or the lists differ in length.
Outcome placePicturesAt(TAlbum& album, TTab& tab, const std::vector<TItem*>& pictures,
                        const std::vector<int>& places);
// The tab moved to place `index` (from 0) among the tabs, the others keeping their order; the
// table of contents follows (when it cannot, the tabs keep their order: OutOfMemory).
// A place beyond the last puts the tab last.
Outcome placeTab(TAlbum& album, TTab& tab, int index);

}  // namespace app
