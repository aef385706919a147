// Find-all over albums where every picture matches: the time grows with the number of
// matches, not with its square.

#include <benchmark/benchmark.h>

#include "bench/bench_album.h"
#include "vellumoire/platform/strings.h"

using platform::lstrcmp;

namespace {

void fill(BenchAlbum& b, int pictures) {
  // Ten tabs; every tenth path is repeated in the next tab, so duplicates are dropped too.
  TTab* tabs[10];
  for (int t = 0; t < 10; ++t) tabs[t] = b.tab("Tab " + std::to_string(t));
  for (int i = 0; i < pictures; ++i) {
    b.picture(tabs[i % 10], BenchAlbum::photo(i));
    if (i % 10 == 0) b.picture(tabs[(i + 1) % 10], BenchAlbum::photo(i));
  }
}

void BM_FindAll(benchmark::State& state) {
  int pictures = static_cast<int>(state.range(0));
  BenchAlbum b;
  fill(b, pictures);
  int found = 0;
  for (auto _ : state) {
    found = b.album->findAll(1, "IMG_");  // replaces the previous result each time
    benchmark::DoNotOptimize(found);
  }
  state.counters["matches"] = found;
  state.SetComplexityN(pictures);
}
BENCHMARK(BM_FindAll)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The same gathering with the duplicate test as a walk over the copies gathered so far, for
// comparison: quadratic in the number of matches.
void BM_GatherWithWalk(benchmark::State& state) {
  int pictures = static_cast<int>(state.range(0));
  BenchAlbum b;
  fill(b, pictures);
  TAlbum& al = *b.album;
  char path[PATH_TEXT_SIZE], other[PATH_TEXT_SIZE];
  for (auto _ : state) {
    TTab* found = TTab::create(1, "Found", al.strDict, al.bagMngr);
    CAN* copies = found->getCan();
    CAN* tabs = al.getCurrentTabCan();
    for (WNDTHING* t = tabs->first(); t != nullptr; t = tabs->next()) {
      CAN* can = static_cast<TTab*>(t)->getCan();
      for (WNDTHING* p = can->first(); p != nullptr; p = can->next()) {
        auto* picture = static_cast<TItem*>(p);
        if (picture->matches("IMG_") == 0) continue;
        picture->getPath(path, sizeof path);
        bool equal = false;
        for (WNDTHING* c = copies->first(); c != nullptr && !equal; c = copies->next()) {
          static_cast<TItem*>(c)->getPath(other, sizeof other);
          equal = lstrcmp(path, other) == 0;
        }
        if (!equal) copies->append(TItem::copy(al.hWnd, *picture, al.strDict, al.bagMngr, found));
      }
    }
    benchmark::DoNotOptimize(copies->count());
    delete found;
  }
  state.SetComplexityN(pictures);
}
BENCHMARK(BM_GatherWithWalk)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

void BM_FindNextWithoutMatch(benchmark::State& state) {
  int pictures = static_cast<int>(state.range(0));
  BenchAlbum b;
  fill(b, pictures);
  TTab* first = static_cast<TTab*>(b.album->getCurrentTabCan()->at(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.album->findNext(nullptr, nullptr, nullptr, first, "no match"));
  }
}
BENCHMARK(BM_FindNextWithoutMatch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
