#pragma once
// The albums of the tests, built from a description: tabs by name, each with its pictures by
// path and caption, a tab's selected bit and selected picture. A picture whose file does not
// exist takes its key from the path text (equal paths, in any letter case, give equal keys);
// with files(folder) the paths are file names in a test folder, made there as small files.
//
//   testing_support::AlbumBuilder()
//       .tab("Beach").picture("b1.jpg", "Sand").picture("b2.jpg")
//       .tab("Travel").marked().picture("t1.jpg", "Train").selected()
//       .files(folder)
//       .save(folder.lib("trip.alb"));
//
// The same description, given as a table ({{"Beach", {{"b1.jpg", "Sand"}}}, ...}), makes the
// builder too. The album is held in memory (inMemory), written to a file (save, saveMerge),
// or its tabs are put into an album the test made itself (addTo).

#include <memory>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/tab.h"
#include "outside/objects/strdict.h"

namespace testing_support {

class TempFolder;

struct PictureShape {
  std::string path;
  std::string caption;  // "": none
};

struct TabShape {
  std::string name;
  std::vector<PictureShape> pictures;
  bool marked = false;       // the tab's selected bit
  int selectedPicture = -1;  // the index of the tab's selected picture, -1: none
};

using AlbumShape = std::vector<TabShape>;

class AlbumBuilder {
 public:
  AlbumBuilder() = default;
  AlbumBuilder(AlbumShape shape) : shape_(std::move(shape)) {}  // a table is a description too

  // A new tab, last; the calls that follow describe it.
  AlbumBuilder& tab(const std::string& name);
  // A picture, last of the last tab.
  AlbumBuilder& picture(const std::string& path, const std::string& caption = "");
  // The last tab's selected bit set.
  AlbumBuilder& marked();
  // The last picture its tab's selected picture.
  AlbumBuilder& selected();
  // The tabs are added as a person adds them (the album's addNewTab: the table of contents
  // gains an entry for each), not put straight into the group.
  AlbumBuilder& asAdded();
  // The picture paths are names of files in `folder`: each is made there (a few bytes that
  // name it) unless it is there, and the picture is given its library path.
  AlbumBuilder& files(const TempFolder& folder);

  const AlbumShape& shape() const { return shape_; }

  // The tabs alone, made with this window handle, dictionary and picture manager, and put
  // nowhere: the caller owns them. A tab or picture that cannot be made fails the test and is
  // left out.
  std::vector<TTab*> makeTabs(unsigned hwnd, TStrDict* dict, TBagMngr* bag) const;
  // Puts the tabs last in the album's group (or adds them, asAdded), made with its dictionary
  // and picture manager and its window handle. Gives the tabs made; a tab or picture that cannot be made fails the
  // test and is left out.
  std::vector<TTab*> addTo(TAlbum& album) const;
  // A new album without a view and without a file (`fileName` names no existing file),
  // prepared as the batch merge prepares its target, holding the tabs. NULL (the test
  // failed) when it cannot be made.
  std::unique_ptr<TAlbum> inMemory(const char* fileName = "") const;
  // A new album file at `libName`, made as the application makes one: an album without a
  // name opened with a view, the tabs added, saved under the name. The save's status (-1
  // when the album could not be made).
  int save(const std::string& libName) const;
  // A new album file at `libName`, written as the batch merge writes its target (saveMerge
  // of the album inMemory). The save's status.
  int saveMerge(const std::string& libName) const;

 private:
  TabShape& lastTab();
  TTab* makeTab(const TabShape& wanted, unsigned hwnd, TStrDict* dict, TBagMngr* bag) const;
  std::string pathOf(const PictureShape& picture) const;

  AlbumShape shape_;
  const TempFolder* folder_ = nullptr;
  bool asAdded_ = false;
};

}  // namespace testing_support
