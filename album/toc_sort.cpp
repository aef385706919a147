#include "album/toc_sort.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "outside/platform/guard.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "vellumoire/platform/strings.h"

using platform::lstrcmp;

namespace {

constexpr int kTextSize = 80;  // entries' texts are read as alphabetize reads them

bool holds(const CAN* can, const std::vector<WNDTHING*>& order) {
  for (std::size_t i = 0; i < order.size(); ++i)
    if (can->at(static_cast<int>(i)) != order[i]) return false;
  return true;
}

// The same order by exchanges, which need no memory: each puts one element in its place.
void placeByExchanges(CAN* can, const std::vector<WNDTHING*>& order) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    WNDTHING* there = can->at(static_cast<int>(i));
    if (there != order[i]) can->exchange(0, there, order[i], 0);
  }
}

bool sortOrThrow(CAN* toc, CAN* tabs) {
  const int n = toc->count();
  const int groupSize = tabs->count();
  std::unordered_map<const WNDTHING*, int> place;
  place.reserve(static_cast<std::size_t>(groupSize));
  for (int i = 0; i < groupSize; ++i) place.emplace(tabs->at(i), i);

  std::vector<char> texts(static_cast<std::size_t>(n) * kTextSize);
  std::vector<int> from(static_cast<std::size_t>(n));   // place in `tabs` of entry j's tab
  std::vector<char> taken(static_cast<std::size_t>(groupSize), 0);
  std::vector<WNDTHING*> entries(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    WNDTHING* e = toc->at(j);
    if (!e || e->type() != TYPE_ENTRY) return false;
    auto* entry = static_cast<TTOCItem*>(e);
    auto it = place.find(entry->tab);
    if (!entry->tab || it == place.end() || taken[static_cast<std::size_t>(it->second)])
      return false;
    taken[static_cast<std::size_t>(it->second)] = 1;
    from[static_cast<std::size_t>(j)] = it->second;
    entries[static_cast<std::size_t>(j)] = e;
    entry->getText(&texts[static_cast<std::size_t>(j) * kTextSize], kTextSize);
  }

  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return lstrcmp(&texts[static_cast<std::size_t>(a) * kTextSize],
                   &texts[static_cast<std::size_t>(b) * kTextSize]) < 0;
  });

  std::vector<WNDTHING*> newToc(static_cast<std::size_t>(n));
  std::vector<WNDTHING*> newTabs(static_cast<std::size_t>(groupSize));
  for (int i = 0; i < groupSize; ++i) newTabs[static_cast<std::size_t>(i)] = tabs->at(i);
  for (int j = 0; j < n; ++j) {
    WNDTHING* e = entries[static_cast<std::size_t>(order[static_cast<std::size_t>(j)])];
    newToc[static_cast<std::size_t>(j)] = e;
    newTabs[static_cast<std::size_t>(from[static_cast<std::size_t>(j)])] =
        static_cast<TTOCItem*>(e)->tab;
  }
  // A container's reorder needs memory of its own and leaves the order as it was without it.
  toc->reorder(newToc);
  if (!holds(toc, newToc)) return false;  // nothing has changed yet
  tabs->reorder(newTabs);
  if (!holds(tabs, newTabs)) placeByExchanges(tabs, newTabs);
  return true;
}

}  // namespace

bool sortTableOfContents(CAN* toc, CAN* tabs) {
  if (!toc || !tabs) return false;
  return guarded(false, [&] { return sortOrThrow(toc, tabs); });
}
