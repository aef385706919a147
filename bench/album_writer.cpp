#include "bench/album_writer.h"

#include <unistd.h>

#include <new>

#include "album/album.h"
#include "album/group.h"
#include "bench/open_album.h"
#include "outside/objects/container.h"
#include "outside/objects/item.h"
#include "outside/objects/tab.h"

namespace bench {

bool writeAlbumFile(const std::string& hostPath, const AlbumModel& model) {
  ::unlink(hostPath.c_str());
  std::string name = libraryName(hostPath);
  TAlbum* album = new (std::nothrow) TAlbum(nullptr, name.c_str());
  if (!album) return false;
  bool ok = album->initMerge(0, 0) == ALBUM_OK && album->group && album->group->getCan();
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
    if (t && !album->group->getCan()->append(t)) {
      delete t;
      ok = false;
    }
  }
  ok = ok && album->saveMerge(album->fileName, 0, 1) == ALBUM_OK;
  delete album;
  return ok;
}

}  // namespace bench
