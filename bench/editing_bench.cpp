// Adding pictures to a tab one after another, as an import does: the duplicate test answers
// from the tab's index of path hashes, so filling a tab of n pictures grows with n (a walk of
// the tab per addition, as the test was first built, grew with n * n: 20,000 pictures
// 14.3 s).

#include <benchmark/benchmark.h>

#include "bench/bench_album.h"
#include "vellumoire/platform/msgbox.h"

namespace {

void BM_FillTab(benchmark::State& state) {
  int pictures = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BenchAlbum b;
    TTab* tab = b.tab("Import");
    b.album->curTab = tab;
    std::vector<TItem*> items;
    for (int i = 0; i < pictures; ++i)
      items.push_back(TItem::fromFile(1, BenchAlbum::photo(i).c_str(), nullptr, b.album->strDict,
                                      b.album->bagMngr, tab));
    state.ResumeTiming();
    for (TItem* item : items) b.album->addItem(1, item, nullptr);
  }
  state.SetComplexityN(pictures);
}
BENCHMARK(BM_FillTab)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_Alphabetize(benchmark::State& state) {
  int tabs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BenchAlbum b;
    for (int i = 0; i < tabs; ++i) b.tab("Tab " + std::to_string((i * 7919) % tabs));
    b.album->createTOC(1);
    state.ResumeTiming();
    b.album->alphabetize(1);
  }
}
BENCHMARK(BM_Alphabetize)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
