// Sorting the table of contents of albums with many tabs: the library's alphabetize and the
// literal exchange sort. Each run starts from the same shuffled order.

#include <memory>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "testkit/literal_sort.h"
#include "bench/open_album.h"
#include "vellumoire/objects/container.h"

namespace bench {
namespace {

struct Shuffled {
  OpenAlbum album;
  std::vector<WNDTHING*> toc, tabs;
  bool open(const std::string& path) {
    if (!album.open(path) || !album.album->tocCan) return false;
    CAN* t = album.album->tocCan;
    CAN* g = album.album->group->getCan();
    toc.clear();
    tabs.clear();
    for (int i = 0; i < t->count(); ++i) toc.push_back(t->at(i));
    for (int i = 0; i < g->count(); ++i) tabs.push_back(g->at(i));
    return true;
  }
  bool restore() {
    album.album->tocCan->reorder(toc);
    album.album->group->getCan()->reorder(tabs);
    return true;
  }
};

}  // namespace

void addSortCases(const Config& config) {
  for (int tabs : config.tabCounts) {
    std::string alb = dataFile(config, "tabs", tabs, "alb");
    auto ours = std::make_shared<Shuffled>();
    addCase({.op = "alphabetize", .side = "ours", .size = tabs,
             .setup = [=] { return ours->open(alb); },
             .run = [=] { ours->album.album->alphabetize(0); return true; },
             .reset = [=] { return ours->restore(); },
             .teardown = [=] { ours->album.close(); }});
    // The exchange sort exchanges by identity, each exchange a search of its container: cubic
    // in the number of tabs (10,000 tabs take minutes), so it runs on the small album only.
    if (tabs > 2000) continue;
    auto literal = std::make_shared<Shuffled>();
    addCase({.op = "alphabetize", .side = "literal", .size = tabs,
             .setup = [=] { return literal->open(alb); },
             .run = [=] { literalAlphabetize(*literal->album.album, 0); return true; },
             .reset = [=] { return literal->restore(); },
             .teardown = [=] { literal->album.close(); }});
  }
}

}  // namespace bench
