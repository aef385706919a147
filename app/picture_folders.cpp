/*
 * Copies out of an album where its pictures lie, then works from that copy to count the pictures
 * per folder and gather those whose file is missing. The copy numbers each folder, and the census
 * keeps its per-folder lists parallel to that numbering, so one index serves them all. The plain
 * census is the looking one with an existence test as its look. Both clear their result first; a
 * census stopped early leaves partial counts behind.
 */
#include "app/picture_folders.h"

#include <cerrno>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "app/text.h"
#include "vellumoire/album.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"

namespace app {

Outcome placesOf(TAlbum& album, PicturePlaces& places) {
  places = {};
  try {
    TBagMngr* bag = album.getPBagMngr();
    CAN* tabs = album.getCurrentTabCan();
    std::unordered_map<std::uint32_t, std::size_t> where;  // directory index -> into folders
    char path[PATH_TEXT_SIZE], name[PATH_TEXT_SIZE];
    for (int t = 0; bag != nullptr && tabs != nullptr && t < tabs->count(); ++t) {
      auto* tab = static_cast<TTab*>(tabs->at(t));
      CAN* pictures = tab == nullptr ? nullptr : tab->getCan();
      for (int i = 0; pictures != nullptr && i < pictures->count(); ++i) {
        auto* picture = static_cast<TItem*>(pictures->at(i));
        // The folder count before the insert becomes the new folder's number, so directory indexes
        // 7, 3, 7 give folders 0, 1, 0, and only a fresh index adds a folder.
        auto [known, fresh] = where.try_emplace(picture->dirIndex(), places.folders.size());
        if (fresh) places.folders.emplace_back(bag->directory(picture->dirIndex()));
        picture->getPath(path, sizeof path);
        picture->getText(name, sizeof name);
        places.pictures.push_back({known->second, path, name});
      }
    }
  } catch (const std::bad_alloc&) {
    // Drops what was copied so far, so the caller gets no half-read album.
    places = {};
    return Outcome::fail(Kind::OutOfMemory, "out of memory while reading the album's pictures");
  }
  return Outcome::ok();
}

Outcome takeCensus(const PicturePlaces& places, FolderCensus& census,
                   const std::function<Outcome(const std::string& path)>& found) {
  return takeCensusByLooking(places, census, [&](const std::string& path, bool& there) {
    there = platform::fileExists(path.c_str());
    // With no callback given, a file that is there just counts as present.
    return there && found ? found(path) : Outcome::ok();
  });
}

Outcome takeCensusByLooking(
    const PicturePlaces& places, FolderCensus& census,
    const std::function<Outcome(const std::string& path, bool& there)>& look) {
  census = {};
  // A folder named in another letter case than the disk's is listed once for the census, not
  // once for each of its pictures (the listings are this thread's alone).
  platform::FolderListings listings;
  try {
    for (const std::string& folder : places.folders) {
      census.folders.push_back({});
      census.folders.back().path = displayPath(folder);
      census.folderThere.push_back(platform::fileExists(folder.c_str()));
      // The error is read straight after the look, before another file call can replace it.
      if (!census.folderThere.back() && platform::lastFileError() == ENOMEM)
        return Outcome::fail(Kind::OutOfMemory, "out of memory while looking for the picture files");
      census.missing.emplace_back();
    }
    // The paths already listed, so that a path named twice is listed once without searching
    // the lists (a moved folder of n pictures would cost n * n / 2 comparisons).
    std::unordered_set<std::string> listed;
    for (const PicturePlaces::Place& picture : places.pictures) {
      ++census.total;
      PictureFolder& folder = census.folders[picture.folder];
      ++folder.pictures;
      bool there = false;
      if (census.folderThere[picture.folder]) {
        Outcome stop = look(picture.path, there);
        if (!stop.done()) return stop;
      }
      if (there) continue;
      // Tested only when a look was made, since otherwise the last error belongs to some earlier
      // call. It comes before the counting, so a picture that could not be looked at is not taken
      // for missing.
      if (census.folderThere[picture.folder] && platform::lastFileError() == ENOMEM)
        return Outcome::fail(Kind::OutOfMemory, "out of memory while looking for the picture files");
      ++census.missingPictures;
      if (folder.missing++ == 0) census.withMissing.push_back(picture.folder);
      // The counts above take in repeats, the lists do not: one missing path held by two pictures
      // adds 2 to the counts and one entry to the lists. Path and name are pushed together, so
      // both lists keep the same order.
      if (listed.insert(picture.path).second) {
        census.missing[picture.folder].push_back(picture.path);
        folder.missingNames.push_back(picture.name);
      }
    }
  } catch (const std::bad_alloc&) {
    return Outcome::fail(Kind::OutOfMemory, "out of memory while looking for the picture files");
  }
  return Outcome::ok();
}

}  // namespace app
