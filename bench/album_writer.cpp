/*
 * Turns the model into library objects tab by tab and saves the result. The flag ok carries the
 * first failure out of both loops, after which nothing more is created and the save is skipped.
 */
#include "bench/album_writer.h"

#include <unistd.h>

#include <new>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "bench/open_album.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

namespace bench {

bool writeAlbumFile(const std::string& hostPath, const AlbumModel& model) {
  ::unlink(hostPath.c_str());
  // A new album, made as the application makes one, then saved under the file's name.
  OpenAlbum made;
  made.open(hostPath + ".new");
  TAlbum* album = made.album;
  bool ok = album && album->group && album->group->getCan();
  for (const auto& tab : model.tabs) {
    if (!ok) break;
    TTab* t = TTab::create(0, tab.name.c_str(), album->strDict, album->bagMngr);
    ok = t != nullptr;
    for (const auto& p : tab.pictures) {
      if (!ok) break;
      std::string path = p.path();
      TItem* item = TItem::fromFile(0, path.c_str(), p.caption.empty() ? nullptr : p.caption.c_str(),
                                    album->strDict, album->bagMngr, t);
      ok = item && t->getCan()->append(item);
      if (!ok) delete item;
    }
    // A tab whose pictures failed is still appended, so that the album holds it; only a tab that
    // the group refuses is deleted here.
    if (t && !album->group->getCan()->append(t)) {
      delete t;
      ok = false;
    }
  }
  return ok && album->save(0, libraryName(hostPath).c_str(), 1) == ALBUM_OK;
}

}  // namespace bench
