// Merging an album of the same size that has about half of its pictures in common: ours in
// memory, as the application merges before it saves; the peer in one durable transaction.

#include <memory>

#include "vellumoire/album.h"
#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "bench/open_album.h"
#include "bench/raw_limit.h"
#include "bench/sqlite_peer.h"

namespace bench {

void addMergeCases(const Config& config) {
  for (int size : config.sizes) {
    std::string alb = dataFile(config, "album", size, "alb");
    std::string other = dataFile(config, "partner", size, "alb");
    std::string db = dataFile(config, "album", size, "db");
    std::string otherDb = dataFile(config, "partner", size, "db");
    std::string targetDb = scratchFile(config, "merge.db");

    auto target = std::make_shared<OpenAlbum>();
    auto source = std::make_shared<OpenAlbum>();
    addCase({.op = "merge", .side = "ours", .size = size,
             .setup = [=] { return source->openMerge(other) && target->open(alb); },
             .run = [=] { return target->album->merge(source->album, 0, nullptr, 0) == 1; },
             .reset = [=] { return target->open(alb); },
             .teardown = [=] { target->close(); source->close(); }});

    auto peer = std::make_shared<PeerAlbum>();
    auto fresh = [=] { peer->close(); return copyFile(db, targetDb) && peer->open(targetDb, false); };
    addCase({.op = "merge", .side = "peer", .size = size,
             .setup = fresh,
             .run = [=] { return peer->merge(otherDb); },
             .reset = fresh,
             .teardown = [=] { peer->close(); }});
    // The peer keeping its trigram index: the pictures the merge added are indexed in the
    // same transaction.
    std::string ftsDb = dataFile(config, "ftsalbum", size, "db");
    std::string targetFts = scratchFile(config, "merge-fts.db");
    auto indexed = std::make_shared<PeerAlbum>();
    auto freshIndexed = [=] {
      indexed->close();
      return copyFile(ftsDb, targetFts) && indexed->open(targetFts, false);
    };
    if (size <= kIndexUpkeepMaxSize)
      addCase({.op = "merge", .side = "fts", .size = size,
             .setup = freshIndexed,
             .run = [=] { return indexed->merge(otherDb); },
             .reset = freshIndexed,
             .teardown = [=] { indexed->close(); }});
  }
}

}  // namespace bench
