// Find-all with about 1% and about 50% of the pictures matching, and find-next through an
// album in which nothing matches; the peer with LIKE and with its trigram index.

#include <string.h>

#include <functional>
#include <memory>
#include <string>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "bench/album_model.h"
#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "bench/open_album.h"
#include "bench/sqlite_peer.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/platform/strings.h"

namespace bench {
namespace {

// Upper case as the platform folds it (the library's own folding table stays inside it).
void foldUpper(char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    text[i] = static_cast<char>(platform::ansiUpperChar(static_cast<unsigned char>(text[i])));
}

// The album's picture paths folded to upper case, one after the other, each with its
// terminator: the bytes a search of the paths must look at, in one block.
bool foldedPaths(TAlbum& album, std::string& out) {
  out.clear();
  CAN* tabs = album.group->getCan();
  char path[PATH_TEXT_SIZE];
  for (int t = 0; t < tabs->count(); ++t) {
    CAN* pictures = static_cast<TTab*>(tabs->at(t))->getCan();
    for (int i = 0; i < pictures->count(); ++i) {
      int length = static_cast<TItem*>(pictures->at(i))->getPath(path, sizeof path);
      foldUpper(path, static_cast<std::size_t>(length));
      out.append(path, static_cast<std::size_t>(length) + 1);
    }
  }
  return !out.empty();
}

// The peer's two ways of searching: LIKE, and the trigram index.
void addPeerFind(const Config& config, int size, const char* op,
                 std::function<bool(PeerAlbum&)> run) {
  for (const char* side : {"peer", "fts"}) {
    std::string db = dataFile(config, side == std::string("fts") ? "ftsalbum" : "album", size, "db");
    auto peer = std::make_shared<PeerAlbum>();
    addCase({.op = op, .side = side, .size = size,
             .setup = [=] { return peer->open(db); },
             .run = [=] { return run(*peer); },
             .teardown = [=] { peer->close(); }});
  }
}

void addFindAll(const Config& config, int size, const char* op, const char* text) {
  std::string alb = dataFile(config, "album", size, "alb");
  auto ours = std::make_shared<OpenAlbum>();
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
  addPeerFind(config, size, op, [=](PeerAlbum& peer) { return peer.findAll(text, *found) > 0; });
}

}  // namespace

void addSearchCases(const Config& config) {
  for (int size : config.sizes) {
    addFindAll(config, size, "find-all-1%", kRareText);
    addFindAll(config, size, "find-all-50%", kCommonText);

    std::string alb = dataFile(config, "album", size, "alb");
    auto ours = std::make_shared<OpenAlbum>();
    addCase({.op = "find-next-none", .side = "ours", .size = size,
             .setup = [=] { return ours->open(alb); },
             .run = [=] {
               auto* first = static_cast<TTab*>(ours->album->group->getCan()->at(0));
               return ours->album->findNext(nullptr, nullptr, nullptr, first, kAbsentText) == 0;
             },
             .teardown = [=] { ours->close(); }});
    addPeerFind(config, size, "find-next-none",
                [](PeerAlbum& peer) { return peer.findNext(kAbsentText) == 0; });
    // The limit: one scan of the album's folded path bytes for the text, with the C
    // library's memmem.
    auto paths = std::make_shared<std::string>();
    addCase({.op = "find-next-none", .side = "limit", .size = size,
             .setup = [=] {
               OpenAlbum album;
               return album.open(alb) && foldedPaths(*album.album, *paths);
             },
             .run = [=] {
               std::string needle(kAbsentText);
               foldUpper(needle.data(), needle.size());
               return ::memmem(paths->data(), paths->size(), needle.data(), needle.size()) ==
                      nullptr;
             },
             .teardown = [=] { std::string().swap(*paths); }});
  }
}

}  // namespace bench
