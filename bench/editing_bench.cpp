// Adding pictures to a tab one after another, as an import does: the duplicate test answers
// from the tab's index of path hashes, so filling a tab of n pictures grows with n (a walk of
// the tab per addition, as the test was first built, grew with n * n: 20,000 pictures
// 14.3 s).

#include <benchmark/benchmark.h>

#include "bench/bench_album.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/platform/msgbox.h"

namespace {

// range(1) 1: through a view showing the tab, as the program's import adds (the view takes
// each picture into the page it shows: the tab is asked where the picture is once more).
void BM_FillTab(benchmark::State& state) {
  int pictures = static_cast<int>(state.range(0));
  bool viewed = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchAlbum b;
    NOTEBOOK view;
    TTab* tab = b.tab("Import");
    b.album->curTab = tab;
    if (viewed) {
      view.setDocument(b.album);
      b.album->notebook = &view;
      view.setTab(tab, 0);
      view.showTab(tab);
    }
    std::vector<TItem*> items;
    for (int i = 0; i < pictures; ++i)
      items.push_back(TItem::fromFile(1, BenchAlbum::photo(i).c_str(), nullptr, b.album->strDict,
                                      b.album->bagMngr, tab));
    state.ResumeTiming();
    for (TItem* item : items) b.album->addItem(1, item, nullptr);
    state.PauseTiming();
    if (viewed) {
      b.album->notebook = nullptr;
      view.setDocument(nullptr);
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(pictures);
}
BENCHMARK(BM_FillTab)
    ->ArgsProduct({{500, 2000, 5000, 20000}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// An import's sizes, through the view (a walk from the tab's front per picture, as the view's
// taking of the picture first did, took 4.7 s at 100,000 and 97.6 s at a million).
BENCHMARK(BM_FillTab)
    ->ArgsProduct({{10000, 100000, 1000000}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
