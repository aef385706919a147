// Find-all with about 1% and about 50% of the pictures matching, and find-next through an
// album in which nothing matches.

#include <memory>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "bench/album_model.h"
#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "bench/open_album.h"
#include "bench/sqlite_peer.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"

namespace bench {
namespace {

void addFindAll(const Config& config, int size, const char* op, const char* text) {
  std::string alb = dataFile(config, "album", size, "alb");
  std::string db = dataFile(config, "album", size, "db");
  auto ours = std::make_shared<OpenAlbum>();
  auto peer = std::make_shared<PeerAlbum>();
  auto found = std::make_shared<std::vector<PeerPicture>>();
  addCase({.op = op, .side = "ours", .size = size,
           .setup = [=] { return ours->open(alb); },
           .run = [=] { return ours->album->findAll(0, text) > 0; },
           // The next search starts from the same album: the result tab goes again.
           .reset = [=] {
             if (ours->album->foundTab) ours->album->removeTab(ours->album->foundTab);
             return true;
           },
           .teardown = [=] { ours->close(); }});
  addCase({.op = op, .side = "peer", .size = size,
           .setup = [=] { return peer->open(db); },
           .run = [=] { return peer->findAll(text, *found) > 0; },
           .teardown = [=] { peer->close(); found->clear(); }});
}

}  // namespace

void addSearchCases(const Config& config) {
  for (int size : config.sizes) {
    addFindAll(config, size, "find-all-1%", kRareText);
    addFindAll(config, size, "find-all-50%", kCommonText);

    std::string alb = dataFile(config, "album", size, "alb");
    std::string db = dataFile(config, "album", size, "db");
    auto ours = std::make_shared<OpenAlbum>();
    auto peer = std::make_shared<PeerAlbum>();
    addCase({.op = "find-next-none", .side = "ours", .size = size,
             .setup = [=] { return ours->open(alb); },
             .run = [=] {
               auto* first = static_cast<TTab*>(ours->album->group->getCan()->at(0));
               return ours->album->findNext(nullptr, nullptr, nullptr, first, kAbsentText) == 0;
             },
             .teardown = [=] { ours->close(); }});
    addCase({.op = "find-next-none", .side = "peer", .size = size,
             .setup = [=] { return peer->open(db); },
             .run = [=] { return peer->findNext(kAbsentText) == 0; },
             .teardown = [=] { peer->close(); }});
  }
}

}  // namespace bench
