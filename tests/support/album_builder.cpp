/*
 * Records a description of tabs and pictures through chained calls, then turns it into real tabs,
 * albums or album files. The chained calls only change the builder's own fields, and no object or
 * file is made until a building call runs. Calls that describe a picture or mark act on the last
 * tab so far, so their order matters, while the folder and the way of adding hold for the whole
 * description. Each way of building ends in makeTab for each described tab, and what cannot be
 * made is recorded as a test failure and skipped.
 */
#include "tests/support/album_builder.h"

#include <gtest/gtest.h>

#include <new>

#include "vellumoire/group.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

// The reference points into shape_, so it holds only until another tab is pushed.
TabShape& AlbumBuilder::lastTab() {
  if (shape_.empty()) {
    ADD_FAILURE() << "a picture or mark before the first tab: a tab named \"\" is made for it";
    shape_.push_back({});
  }
  return shape_.back();
}

AlbumBuilder& AlbumBuilder::tab(const std::string& name) {
  shape_.push_back({name, {}});
  return *this;
}

AlbumBuilder& AlbumBuilder::picture(const std::string& path, const std::string& caption) {
  lastTab().pictures.push_back({path, caption});
  return *this;
}

AlbumBuilder& AlbumBuilder::marked() {
  lastTab().marked = true;
  return *this;
}

AlbumBuilder& AlbumBuilder::selected() {
  TabShape& tab = lastTab();
  // With three pictures so far this gives 2; with none it gives -1, which stands for no selection.
  tab.selectedPicture = static_cast<int>(tab.pictures.size()) - 1;
  return *this;
}

AlbumBuilder& AlbumBuilder::asAdded() {
  asAdded_ = true;
  return *this;
}

AlbumBuilder& AlbumBuilder::files(const TempFolder& folder) {
  // Only the address is kept, so the folder must outlive the building calls.
  folder_ = &folder;
  return *this;
}

std::string AlbumBuilder::pathOf(const PictureShape& picture) const {
  if (folder_ == nullptr) return picture.path;
  // Written only when missing, so a name used twice, or a second build from the same builder,
  // shares one file.
  if (!folder_->holds(picture.path)) folder_->put(picture.path, "picture " + picture.path);
  return folder_->lib(picture.path);
}

TTab* AlbumBuilder::makeTab(const TabShape& wanted, unsigned hwnd, TStrDict* dict,
                            TBagMngr* bag) const {
  TTab* tab = TTab::create(hwnd, wanted.name.c_str(), dict, bag);
  if (tab == nullptr) {
    ADD_FAILURE() << "tab " << wanted.name << " cannot be made";
    return nullptr;
  }
  int index = 0;
  for (const PictureShape& p : wanted.pictures) {
    const std::string path = pathOf(p);
    TItem* item = TItem::fromFile(hwnd, path.c_str(),
                                  p.caption.empty() ? nullptr : p.caption.c_str(), dict, bag, tab);
    if (item == nullptr) {
      ADD_FAILURE() << "picture " << path << " cannot be made";
      continue;
    }
    if (tab->getCan()->append(item) != 1) {
      ADD_FAILURE() << "picture " << path << " cannot be put in tab " << wanted.name;
      // The tab did not take the picture, so it is still ours to delete.
      delete item;
      continue;
    }
    // Done after the append, so the tab already holds the picture it selects. The first picture
    // counts as 0, and -1 matches none.
    if (index++ == wanted.selectedPicture) tab->setSelItem(item);
  }
  if (wanted.marked) tab->select(0);
  return tab;
}

std::vector<TTab*> AlbumBuilder::makeTabs(unsigned hwnd, TStrDict* dict, TBagMngr* bag) const {
  std::vector<TTab*> made;
  for (const TabShape& wanted : shape_)
    if (TTab* tab = makeTab(wanted, hwnd, dict, bag)) made.push_back(tab);
  return made;
}

std::vector<TTab*> AlbumBuilder::addTo(TAlbum& album) const {
  std::vector<TTab*> made;
  for (const TabShape& wanted : shape_) {
    TTab* tab = makeTab(wanted, album.hWnd, album.strDict, album.bagMngr);
    // makeTab has already recorded the failure.
    if (tab == nullptr) continue;
    bool added = asAdded_ ? album.addNewTab(tab, nullptr, 1) == 1
                          : album.group != nullptr && album.group->insert(tab, nullptr, 0, nullptr) == 1;
    if (!added) {
      ADD_FAILURE() << "tab " << wanted.name << " cannot be put in the album";
      // An album that refused the tab does not own it, so it is freed here and left out of the
      // returned list.
      delete tab;
      continue;
    }
    made.push_back(tab);
  }
  return made;
}

std::unique_ptr<TAlbum> AlbumBuilder::inMemory(const char* fileName) const {
  // The nothrow form gives null instead of throwing, which lets the check below report it.
  std::unique_ptr<TAlbum> album(new (std::nothrow) TAlbum(nullptr, fileName));
  if (album == nullptr) {
    ADD_FAILURE() << "no memory for the album";
    return nullptr;
  }
  int status = album->initMerge(0, 0);
  EXPECT_EQ(status, ALBUM_OK) << "the album cannot be prepared";
  // EXPECT_EQ records a failure and goes on, so the status is tested again before tabs are added.
  if (status != ALBUM_OK) return album;
  addTo(*album);
  return album;
}

int AlbumBuilder::save(const std::string& libName) const {
  // Declared before the album, so it is destroyed after it and the album's pointer to the view
  // stays valid throughout.
  NOTEBOOK view;
  std::unique_ptr<TAlbum> album(new (std::nothrow) TAlbum(&view, ""));
  if (album == nullptr) {
    ADD_FAILURE() << "no memory for the album";
    return -1;
  }
  view.setDocument(album.get());
  int status = album->initialize(1, 0, 0);
  EXPECT_EQ(status, ALBUM_NO_NAME) << "a new album does not open as one without a name";
  if (status == ALBUM_NO_NAME) {
    addTo(*album);
    status = album->save(0, libName.c_str(), 1);
  } else {
    // Replaces the opening status, so the caller cannot mistake it for the result of a save.
    status = -1;
  }
  // The album is destroyed first on return, so the view must let go of it here.
  view.setDocument(nullptr);
  return status;
}

int AlbumBuilder::saveMerge(const std::string& libName) const {
  std::unique_ptr<TAlbum> album = inMemory();
  if (album == nullptr) return -1;
  return album->saveMerge(libName.c_str(), 0, 1);
}

}  // namespace testing_support
