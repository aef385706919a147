#pragma once
// The album's edits as the application makes them, each once for the program and the page:
// finding a tab, naming, renaming and exchanging tabs, adding, removing and captioning
// pictures. Each takes the open album (and its view where it acts as the user would in the
// view), checks what it is given before it changes anything, and returns an Outcome (see
// app/outcome.h, which also says how a new action is added). Names and captions come as
// UTF-8 and paths as the album's ANSI paths; the caller saves after a change.

#include <cstdint>
#include <string>

#include "app/outcome.h"

class TAlbum;
class TTab;
class TItem;
class TTOCItem;
class NOTEBOOK;

namespace app {

// Finding.

// The tab of that name (ANSI): one spelled exactly so first, else the first whose name
// differs only in letter case. NULL when there is none.
TTab* findTab(TAlbum& album, const std::string& ansiName);
// The table-of-contents entry that stands for tab, NULL when the table has none.
TTOCItem* entryOfTab(TAlbum& album, const TTab* tab);
// Whether tab already holds a picture of the same path: the album's reason to refuse adding
// it. When the album refuses a picture that the tab does not hold, memory ran out.
bool tabHoldsPathOf(TTab& tab, const TItem& picture);
// A tab's name (UTF-8).
std::string tabNameOf(const TTab& tab);
// Whether the table of contents has an entry for every tab: a read or a remake of the
// contents leaves out an entry it had no memory for, and what orders or finds tabs by the
// contents would then work on a part of the album.
bool contentsComplete(TAlbum& album);

// Tabs.

// A tab name (UTF-8) as the album holds it: 1 to 79 characters of Windows-1252 (BadInput).
Outcome tabName(const std::string& utf8Name, std::string& ansiName);
// A new empty tab of that name, last; `made` is the tab. Conflict when the album has a tab of
// that name in any letter case.
Outcome newTab(TAlbum& album, const std::string& utf8Name, TTab*& made);
// The same for a name already made the album's (ANSI, 1 to 79 characters).
Outcome addTab(TAlbum& album, const std::string& ansiName, TTab*& made);
// The tab renamed; the table of contents follows (a rename that the contents could not follow
// for want of memory is taken back). Conflict when another tab has that name in
// any letter case (a tab may take its own name in another letter case).
Outcome renameTab(TAlbum& album, TTab& tab, const std::string& utf8Name);
// The two tabs exchange their places; the table of contents follows. The same tab twice is
// done without a change.
Outcome exchangeTabs(TAlbum& album, TTab& first, TTab& second);

// Pictures.

// A picture file (its ANSI library path, a file already admitted as a picture) added to the
// tab with a caption (ANSI; "" for none), as the user adds one: the tab is opened in the view
// first unless it is open. Conflict when the tab holds a picture of that path already (the
// album has said so in its message box, "#800 - ..."), OutOfMemory when the album could not
// take it. contentKey, when given, is the key of the file's bytes as the caller read them
// (TItem::fromFile): the file is not read again.
Outcome addPicture(TAlbum& album, NOTEBOOK& view, TTab& tab, const std::string& ansiPath,
                   const std::string& ansiCaption, const std::uint32_t* contentKey = nullptr);
// The picture removed from its tab as the user removes it: the tab opened, the picture
// selected, removed. The picture is destroyed.
Outcome removePicture(TAlbum& album, NOTEBOOK& view, TTab& tab, TItem& picture);
// The picture's caption set ("" for none). BadInput when the text holds a character the album
// cannot store.
Outcome setCaption(TAlbum& album, TItem& picture, const std::string& utf8Text);

}  // namespace app
