// The small changes a user of the peer makes every day, each made durable: one caption
// changed, one picture added. Ours saves the whole album (temporary file, fsync, rename,
// directory sync); the peer runs one UPDATE or one INSERT in a durable transaction, with and
// without its trigram index to keep in step. The limit writes the album file's bytes once
// with fsync, as for a save.

#include <memory>
#include <string>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "bench/open_album.h"
#include "bench/raw_limit.h"
#include "bench/sqlite_peer.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

namespace bench {
namespace {

const char* const kCaptions[] = {"Harbour at dawn", "Harbour at dusk"};

// The first tab, opened in the view as the user opens it before adding a picture.
TTab* openFirstTab(OpenAlbum& ours) {
  TTab* tab = static_cast<TTab*>(ours.album->group->getCan()->at(0));
  if (tab == nullptr) return nullptr;
  ours.album->setCurrentTab(tab);
  ours.view->setTab(tab, 0);
  ours.view->showTab(tab);
  return tab;
}

void addPeerSides(const Config& config, int size, const char* op, bool caption) {
  for (const char* side : {"peer", "fts"}) {
    std::string db = dataFile(config, side == std::string("fts") ? "ftsalbum" : "album", size, "db");
    std::string scratch = scratchFile(config, std::string(op) + "-" + side + ".db");
    auto peer = std::make_shared<PeerAlbum>();
    auto count = std::make_shared<int>(0);
    addCase({.op = op, .side = side, .size = size,
             .setup = [=] { return copyFile(db, scratch) && peer->open(scratch, false); },
             .run = [=] {
               int n = (*count)++;
               if (caption) return peer->setCaption(1, kCaptions[n % 2]);
               PeerPicture p;
               p.dir = "C:\\PHOTOS\\NEW\\";
               p.name = "ADDED_" + std::to_string(n) + ".JPG";
               p.caption = "added";
               p.key = static_cast<std::uint32_t>(n);
               return peer->addPicture(1, p);
             },
             .teardown = [=] { peer->close(); }});
  }
}

}  // namespace

void addDurableCases(const Config& config) {
  for (int size : config.sizes) {
    std::string alb = dataFile(config, "album", size, "alb");
    std::string written = scratchFile(config, "raw.bin");

    std::string captionAlb = scratchFile(config, "caption.alb");
    auto ours = std::make_shared<OpenAlbum>();
    auto flips = std::make_shared<int>(0);
    addCase({.op = "caption-durable", .side = "ours", .size = size,
             .setup = [=] { return copyFile(alb, captionAlb) && ours->open(captionAlb); },
             .run = [=] {
               TTab* tab = static_cast<TTab*>(ours->album->group->getCan()->at(0));
               auto* picture = static_cast<TItem*>(tab->getCan()->at(0));
               if (!picture->setCaption(kCaptions[(*flips)++ % 2])) return false;
               ours->album->modified(1);
               return ours->album->save(0, ours->album->fileName, 1) == ALBUM_OK;
             },
             .teardown = [=] { ours->close(); }});
    addPeerSides(config, size, "caption-durable", true);

    std::string addAlb = scratchFile(config, "add.alb");
    auto adder = std::make_shared<OpenAlbum>();
    auto added = std::make_shared<int>(0);
    addCase({.op = "add-durable", .side = "ours", .size = size,
             .setup = [=] {
               return copyFile(alb, addAlb) && adder->open(addAlb) && openFirstTab(*adder);
             },
             .run = [=] {
               TAlbum& album = *adder->album;
               std::string path = "C:\\PHOTOS\\NEW\\ADDED_" + std::to_string((*added)++) + ".JPG";
               TItem* picture = TItem::fromFile(album.hWnd, path.c_str(), "added",
                                                album.getPStrDict(), album.getPBagMngr(),
                                                album.curTab);
               if (picture == nullptr) return false;
               if (album.addItem(album.hWnd, picture, nullptr) == 0) {
                 delete picture;
                 return false;
               }
               return album.save(0, album.fileName, 1) == ALBUM_OK;
             },
             .teardown = [=] { adder->close(); }});
    addPeerSides(config, size, "add-durable", false);

    // Both change a file of the same size by a few bytes: the limit is the save's.
    for (const char* op : {"caption-durable", "add-durable"}) {
      auto bytes = std::make_shared<std::vector<char>>();
      addCase({.op = op, .side = "limit", .size = size,
               .setup = [=] { return rawRead(alb, *bytes); },
               .run = [=] { return rawReplace(written, *bytes); },
               .teardown = [=] { std::vector<char>().swap(*bytes); }});
    }
  }
}

}  // namespace bench
