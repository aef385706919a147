// Adding pictures to a tab: each addition walks the tab for a picture of the same path, so
// filling a tab of n pictures costs n * (n - 1) / 2 path comparisons. This shows where that
// starts to matter for an import.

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
    ->Complexity(benchmark::oNSquared);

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
