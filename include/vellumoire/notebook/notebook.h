#pragma once
// NOTEBOOK: the view that shows an album. This one is headless: it draws nothing, but it does
// the model work the album relies on (addObject puts a picture into the container of the tab
// it shows, or an entry into the table of contents; removeObject takes them out) and tracks
// what it shows. Every operation is virtual, so that tests can record the calls and other
// views (the browser's) can show the album; a view that overrides an operation calls this
// class's too, so that the model work and the tracking stay done.
//
// The rule every view follows: a tab, picture or container the album hands the view is valid
// only until the album destroys it. On every path that destroys a tab (with its pictures) or
// a picture the view may have been given, the album first calls forgetTab or forgetItem,
// while the object is still whole; from that call on the view holds no pointer to it, nor to
// a picture of that tab. A view never reads through a pointer it holds to learn whether the
// object is gone: it compares pointers (the pointer itself, or its place in the container of
// the tab being destroyed). The whole album going (deleted, or read anew) is announced by
// reset() or setDocument(NULL), which the application calls before it deletes the album.

#include <vector>

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/wintypes.h"

class CAN;
class TTab;
class TItem;
class TPrinter;

// Where the view finds the album's table of contents and tabs (the application binds it).
class OUTSIDE_API NotebookDocument {
 public:
  virtual ~NotebookDocument();  // defined in the library, which so holds its type information
  virtual CAN* notebookTOC() = 0;
  virtual CAN* notebookTabs() = 0;
};

class OUTSIDE_API NOTEBOOK {
 public:
  NOTEBOOK();
  virtual ~NOTEBOOK();
  NOTEBOOK(const NOTEBOOK&) = delete;
  NOTEBOOK& operator=(const NOTEBOOK&) = delete;

  void setDocument(NotebookDocument* document);

  virtual void reset();                      // before an album is read into the view
  virtual void addTab(TTab* tab, int flag);  // a tab was added
  virtual void showTab(TTab* tab);           // show it
  virtual void setTab(TTab* tab, int flag);  // make it the view's tab
  virtual void setTabs(CAN* groupCan);       // the set of tabs changed
  virtual void setItem(TItem* item);         // the current picture (may be NULL)
  virtual void showItem(TItem* item);
  // A new picture goes into the container of the tab the view shows (else its owner's); a new
  // entry goes into the table of contents at its tab's place. The view owns an entry it could
  // not place and releases it.
  virtual void addObject(TItem* object);
  // isPicture 1: a picture of `can` is being removed (the view's selected picture, see
  // select); isPicture 0: a tab is being removed through its entry: can is the table of
  // contents, goneCan the removed tab's pictures; the entry is taken out of `can` and
  // destroyed.
  virtual void removeObject(CAN* can, int isPicture, CAN* goneCan);
  // The album is about to destroy this tab with its pictures, or this picture: the view drops
  // every reference it holds to them (see the rule above).
  virtual void forgetTab(TTab* tab);
  virtual void forgetItem(TItem* item);
  // Pictures per printed page for that container at the printer's resolution (at least 1).
  virtual int perPage(CAN* can, int dpiX, int dpiY, platform::HDC dc);
  // Lays out and prints the heading and footer of one picture page.
  virtual void printHeader(TPrinter* printer, int remaining, int page, int total,
                           const char* heading, const char* footer);

  // What the view shows.
  TTab* shownTab() const { return shownTab_; }
  TItem* currentItem() const { return item_; }
  CAN* tabs() const { return tabs_; }
  // The application selects a picture in the view (what removeObject with flag 1 removes).
  void select(TItem* item) { selected_ = item; }
  TItem* selected() const { return selected_; }

  // The page grid of the last perPage (device units), for the tabs' printPage.
  struct Grid {
    int columns = 1, rows = 1;
    int left = 0, top = 0, cellWidth = 0, cellHeight = 0;
  };
  const Grid& grid() const { return grid_; }

 private:
  NotebookDocument* document_ = nullptr;
  TTab* shownTab_ = nullptr;
  TItem* item_ = nullptr;
  TItem* selected_ = nullptr;
  CAN* tabs_ = nullptr;
  Grid grid_;
  // Entries (and, when memory ran out, pictures) that could not be placed: the view owns
  // them and releases them on reset(), setDocument(NULL) and destruction.
  std::vector<TItem*> unplaced_;
  void releaseUnplaced();
  void forget(CAN* goneCan);
};
