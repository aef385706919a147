// Opening an album and saving it in place: ours, the peer, and the raw read and write of the
// same bytes.

#include <memory>

#include "vellumoire/album.h"
#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "bench/open_album.h"
#include "bench/raw_limit.h"
#include "bench/sqlite_peer.h"

namespace bench {

// Registers, for each configured size, an "open" and a "save" case per side. The open cases work
// straight on the data-set files and let go of what they loaded between runs. The save cases first
// copy the album or database to a scratch file, or read its bytes into memory, and the run then
// only writes. Open and save of one side share one object, so each case's teardown must leave it
// closed or empty for the other.
void addOpenSaveCases(const Config& config) {
  for (int size : config.sizes) {
    std::string alb = dataFile(config, "album", size, "alb");
    std::string db = dataFile(config, "album", size, "db");
    std::string savedAlb = scratchFile(config, "save.alb");
    std::string savedDb = scratchFile(config, "save.db");
    std::string written = scratchFile(config, "raw.bin");

    // The lambdas copy these pointers, not the objects: setup, run and teardown all reach the same
    // album, which lives on after this loop pass ends.
    auto ours = std::make_shared<OpenAlbum>();
    auto peer = std::make_shared<PeerAlbum>();
    auto bytes = std::make_shared<std::vector<char>>();

    addCase({.op = "open", .side = "ours", .size = size,
             .run = [=] { return ours->open(alb); },
             .reset = [=] { ours->close(); return true; },
             .teardown = [=] { ours->close(); }});
    addCase({.op = "open", .side = "peer", .size = size,
             .run = [=] { return peer->open(db); },
             .reset = [=] { peer->close(); return true; },
             .teardown = [=] { peer->close(); }});
    // Swapping with an empty vector gives the buffer back; clear() would keep its capacity and
    // spare the next read the allocation.
    addCase({.op = "open", .side = "limit", .size = size,
             .run = [=] { return rawRead(alb, *bytes); },
             .reset = [=] { std::vector<char>().swap(*bytes); return true; },
             .teardown = [=] { std::vector<char>().swap(*bytes); }});

    addCase({.op = "save", .side = "ours", .size = size,
             .setup = [=] { return copyFile(alb, savedAlb) && ours->open(savedAlb); },
             .run = [=] { return ours->album->save(0, ours->album->fileName, 1) == ALBUM_OK; },
             .teardown = [=] { ours->close(); }});
    addCase({.op = "save", .side = "peer", .size = size,
             .setup = [=] { return copyFile(db, savedDb) && peer->open(savedDb); },
             .run = [=] { return peer->save(); },
             .teardown = [=] { peer->close(); }});
    // The peer keeping its trigram index: the whole save rebuilds it.
    auto indexed = std::make_shared<PeerAlbum>();
    std::string ftsDb = dataFile(config, "ftsalbum", size, "db");
    std::string savedFts = scratchFile(config, "save-fts.db");
    // The condition covers this one case only: above the maximum size the fts side is left out,
    // while the limit below is still added.
    if (size <= kIndexUpkeepMaxSize)
      addCase({.op = "save", .side = "fts", .size = size,
               .setup = [=] { return copyFile(ftsDb, savedFts) && indexed->open(savedFts); },
               .run = [=] { return indexed->save(); },
               .teardown = [=] { indexed->close(); }});
    addCase({.op = "save", .side = "limit", .size = size,
             .setup = [=] { return rawRead(alb, *bytes); },
             .run = [=] { return rawReplace(written, *bytes); },
             .teardown = [=] { std::vector<char>().swap(*bytes); }});
  }
}

}  // namespace bench
