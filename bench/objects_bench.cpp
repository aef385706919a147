// The object library at album scale: 300,000 pictures. Interning their texts, walking a tab with
// CAN::after (the find-next walk), and writing and reading a tab of that size.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/wintypes.h"

using platform::MODE_ALBUM_CREATE;
using platform::MODE_ALBUM_READ;

namespace {

// Times four jobs at the scale of 300,000 pictures: adding file names to a fresh dictionary,
// stepping through a tab's container, testing each picture against a search text, and taking the
// tab to a file and back. The last three each hold a static BigTab of their own, built on the
// first call and kept until exit, so building it stays outside the timed loop.
constexpr int PICTURES = 300000;

struct BigTab {
  int ok = 0;
  // Initialised in this order because the bag takes the dictionary and the tab takes both; moving
  // a line up would hand over a pointer not yet set.
  std::unique_ptr<TStrDict> dict{TStrDict::create(&ok, 0)};
  std::unique_ptr<TBagMngr> bag{TBagMngr::create(nullptr, dict.get())};
  TTab* tab = TTab::create(0, "Everything", dict.get(), bag.get());
  BigTab() {
    for (int i = 0; i < PICTURES; ++i) {
      // Spreads the pictures over 300 folders of 1,000 each: i = 301 gives \photos\1\img301.jpg.
      std::string p = "\\photos\\" + std::to_string(i % 300) + "\\img" + std::to_string(i) + ".jpg";
      tab->getCan()->append(TItem::fromFile(0, p.c_str(), nullptr, dict.get(), bag.get(), tab));
    }
  }
  // Runs before the members are destroyed, so the tab goes while the bag and dictionary it was
  // built with still exist.
  ~BigTab() { delete tab; }
};

void BM_InternNames(benchmark::State& state) {
  std::vector<std::string> names;
  for (int i = 0; i < PICTURES; ++i) names.push_back("img" + std::to_string(i) + ".jpg");
  for (auto _ : state) {
    int ok = 0;
    // Made anew in each pass, so no name is in it beforehand; creating and destroying it is timed
    // too.
    std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
    for (const std::string& n : names) benchmark::DoNotOptimize(dict->add(n.c_str(), n.size()));
  }
  state.SetItemsProcessed(state.iterations() * PICTURES);
}
BENCHMARK(BM_InternNames)->Unit(benchmark::kMillisecond);

void BM_WalkWithAfter(benchmark::State& state) {
  static BigTab big;
  CAN* can = big.tab->getCan();
  for (auto _ : state) {
    int n = 0;
    for (WNDTHING* e = can->at(0); e != nullptr; e = can->after(e)) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * PICTURES);
}
BENCHMARK(BM_WalkWithAfter)->Unit(benchmark::kMillisecond);

void BM_MatchEveryPicture(benchmark::State& state) {
  static BigTab big;
  CAN* can = big.tab->getCan();
  for (auto _ : state) {
    int found = 0;
    // The cast holds because BigTab appends only TItem objects.
    for (int i = 0; i < can->count(); ++i) found += static_cast<TItem*>(can->at(i))->matches("IMG29999");
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * PICTURES);
}
BENCHMARK(BM_MatchEveryPicture)->Unit(benchmark::kMillisecond);

void BM_WriteAndReadTab(benchmark::State& state) {
  static BigTab big;
  char dir[] = "/tmp/objects-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) std::abort();
  std::string file = std::string(dir) + "/tab";
  for (auto _ : state) {
    IStream out;
    out.open(file.c_str(), MODE_ALBUM_CREATE);
    big.bag->write(out);
    big.tab->write(out);
    long position = 0;
    // Written last and read back last: the reading half below takes bag, tab and dictionary in
    // this same order.
    big.dict->write(out, &position);
    out.close();
    IStream in;
    in.open(file.c_str(), MODE_ALBUM_READ);
    int ok = 0;
    std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
    std::unique_ptr<TBagMngr> bag(TBagMngr::read(in, nullptr, dict.get()));
    std::unique_ptr<TTab> tab(TTab::read(in, 0, 0, dict.get(), bag.get()));
    dict->read(in);
    if (in.bad() || tab->getCan()->count() != PICTURES) state.SkipWithError("read failed");
  }
  unlink(file.c_str());
  rmdir(dir);
  state.SetItemsProcessed(state.iterations() * PICTURES);
}
BENCHMARK(BM_WriteAndReadTab)->Unit(benchmark::kMillisecond);

}  // namespace
