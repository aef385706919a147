#include "album/toc_sort.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <algorithm>
#include <vector>

#include "outside/platform/guard.h"
#include "outside/platform/word_order_key.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "vellumoire/platform/strings.h"

using platform::lstrcmp;

namespace {

constexpr int kTextSize = 80;  // entries' texts are read as alphabetize reads them

// Where each tab of the group lies: an open-addressing table keyed by the tab's address,
// in one block.
class TabPlaces {
 public:
  explicit TabPlaces(const CAN& tabs) {  // throws std::bad_alloc
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(tabs.count())) size *= 2;
    slots_.assign(size, Slot{nullptr, 0});
    for (int i = 0; i < tabs.count(); ++i) {
      const WNDTHING* tab = tabs.at(i);
      Slot& slot = slots_[find(tab)];
      if (slot.tab == nullptr) slot = Slot{tab, i};
    }
  }
  // The tab's place in the group, or -1.
  int placeOf(const WNDTHING* tab) const {
    const Slot& slot = slots_[find(tab)];
    return slot.tab == nullptr ? -1 : slot.place;
  }

 private:
  struct Slot {
    const WNDTHING* tab;
    int place;
  };
  std::size_t find(const WNDTHING* tab) const {
    std::size_t mask = slots_.size() - 1;
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(tab));
    std::size_t at = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (slots_[at].tab != nullptr && slots_[at].tab != tab) at = (at + 1) & mask;
    return at;
  }
  std::vector<Slot> slots_;
};

// The heads of the entries' sort keys in one block (outside/platform/word_order_key.h); where
// two heads are equal, the entries' texts are compared with lstrcmp, and equal texts keep
// their order.
struct Keys {
  const CAN* toc = nullptr;
  std::vector<unsigned char> heads;
  std::vector<std::uint32_t> head;  // where entry j's head begins; one more at the end

  const unsigned char* headOf(std::uint32_t j) const { return heads.data() + head[j]; }
  std::size_t headLength(std::uint32_t j) const { return head[j + 1] - head[j]; }
  // Entries with equal heads: by their texts, then by their places.
  bool tieLess(std::uint32_t a, std::uint32_t b) const {
    char ta[kTextSize], tb[kTextSize];
    static_cast<const TTOCItem*>(toc->at(static_cast<int>(a)))->getText(ta, sizeof ta);
    static_cast<const TTOCItem*>(toc->at(static_cast<int>(b)))->getText(tb, sizeof tb);
    int r = lstrcmp(ta, tb);
    return r != 0 ? r < 0 : a < b;
  }
  // The whole order, for entries whose heads agree on their first `depth` bytes. A head ends
  // with its only zero, so neither of two different heads is the start of the other.
  bool less(std::uint32_t a, std::uint32_t b, std::size_t depth) const {
    std::size_t la = headLength(a), lb = headLength(b);
    std::size_t n = (la < lb ? la : lb) - depth;
    int r = std::memcmp(headOf(a) + depth, headOf(b) + depth, n);
    if (r != 0) return r < 0;
    return tieLess(a, b);
  }
};

// An entry being sorted, with the eight bytes of its head from `cached` on (cached is the same
// for every entry of a run), zero after the head's end: the sort reads the heads themselves
// once per eight bytes of depth, and otherwise only these, one after the other.
struct Sorted {
  std::uint64_t bytes;
  std::uint32_t entry;
};

std::uint64_t headBytes(const Keys& keys, std::uint32_t j, std::size_t from) {
  std::size_t length = keys.headLength(j);
  if (from >= length) return 0;
  unsigned char bytes[8] = {};
  std::size_t n = length - from < 8 ? length - from : 8;
  std::memcpy(bytes, keys.headOf(j) + from, n);
  std::uint64_t v = 0;
  for (unsigned char b : bytes) v = (v << 8) | b;
  return v;
}

// The cached bytes of a run from `depth` on. The run's heads lie apart in the block, in the
// order of the entries before the sort: each is asked for ahead of its turn (its place in
// the block, then its bytes), so that a large album's run does not wait on memory at every
// entry.
void refill(Sorted* a, std::size_t n, std::size_t depth, const Keys& keys) {
  constexpr std::size_t PLACE_AHEAD = 16, BYTES_AHEAD = 8;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + PLACE_AHEAD < n) __builtin_prefetch(&keys.head[a[i + PLACE_AHEAD].entry]);
    if (i + BYTES_AHEAD < n) __builtin_prefetch(keys.headOf(a[i + BYTES_AHEAD].entry));
    a[i].bytes = headBytes(keys, a[i].entry, depth);
  }
}

bool hasZeroByte(std::uint64_t v) {
  return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) != 0;
}

unsigned byteAt(const Sorted& e, std::size_t k) {  // k = depth - cached, 0 .. 7
  return static_cast<unsigned>(e.bytes >> (56 - 8 * k)) & 0xFFu;
}

// Small runs: the cached bytes decide where they differ (the bytes before them are shared);
// where they are equal and hold the heads' end, the heads are equal.
void insertionSort(Sorted* a, std::size_t n, std::size_t cached, const Keys& keys) {
  auto less = [&](const Sorted& x, const Sorted& y) {
    if (x.bytes != y.bytes) return x.bytes < y.bytes;
    if (hasZeroByte(x.bytes)) return keys.tieLess(x.entry, y.entry);
    return keys.less(x.entry, y.entry, cached + 8);
  };
  for (std::size_t i = 1; i < n; ++i) {
    Sorted x = a[i];
    std::size_t j = i;
    for (; j > 0 && less(x, a[j - 1]); --j) a[j] = a[j - 1];
    a[j] = x;
  }
}

void sortTies(Sorted* a, std::size_t n, const Keys& keys) {
  std::sort(a, a + n, [&](const Sorted& x, const Sorted& y) { return keys.tieLess(x.entry, y.entry); });
}

// A most-significant-byte-first radix sort of the entries by their heads, from `depth` on (all
// of a[0 .. n) share the heads' first depth bytes): small runs by insertion, heads that end
// together (equal heads) by their texts. The work is the heads' distinguishing bytes, whatever
// the number of entries.
void radixSort(Sorted* a, Sorted* scratch, std::size_t n, std::size_t depth, std::size_t cached,
               const Keys& keys) {
  constexpr std::size_t BUCKETS = 256;
  for (;;) {
    if (n < 24) {
      insertionSort(a, n, cached, keys);
      return;
    }
    if (depth - cached == 8) {
      refill(a, n, depth, keys);
      cached = depth;
    }
    // The bytes of the cache that the whole run shares are passed over at once.
    std::size_t k = depth - cached;
    std::uint64_t differ = 0;
    for (std::size_t i = 1; i < n; ++i) differ |= a[i].bytes ^ a[0].bytes;
    differ <<= 8 * k;  // the bytes before depth are shared
    std::size_t same = differ == 0 ? 8 - k : static_cast<std::size_t>(__builtin_clzll(differ)) / 8;
    // A shared zero is the end of every head: they are all equal.
    for (std::size_t b = 0; b < same; ++b)
      if (byteAt(a[0], k + b) == 0) {
        sortTies(a, n, keys);
        return;
      }
    if (same > 0) {
      depth += same;
      continue;
    }
    std::size_t count[BUCKETS] = {};
    for (std::size_t i = 0; i < n; ++i) ++count[byteAt(a[i], k)];
    std::size_t from[BUCKETS + 1];
    from[0] = 0;
    for (std::size_t b = 0; b < BUCKETS; ++b) from[b + 1] = from[b] + count[b];
    std::size_t next[BUCKETS];
    std::memcpy(next, from, sizeof next);
    for (std::size_t i = 0; i < n; ++i) scratch[next[byteAt(a[i], k)]++] = a[i];
    std::memcpy(a, scratch, n * sizeof *a);
    // Bucket 0: the heads that end here.
    if (count[0] > 1) sortTies(a, count[0], keys);
    for (std::size_t b = 1; b < BUCKETS; ++b) {
      std::size_t size = from[b + 1] - from[b];
      if (size > 1) radixSort(a + from[b], scratch, size, depth + 1, cached, keys);
    }
    return;
  }
}

// The same order by exchanges, which need no memory: element i of the new order is the one at
// places[i] of the old. Each cycle of places is walked once, each exchange bringing one
// element into its place; a place done is marked by turning it into its own index.
void placeByExchanges(CAN* can, std::vector<std::uint32_t>& places) {
  for (std::uint32_t i = 0; i < places.size(); ++i) {
    std::uint32_t k = i;
    while (places[k] != i && places[k] != k) {
      std::uint32_t j = places[k];
      can->exchange(0, can->at(static_cast<int>(k)), can->at(static_cast<int>(j)), 0);
      places[k] = k;
      k = j;
    }
    places[k] = k;
  }
}

bool sortOrThrow(CAN* toc, CAN* tabs) {
  const int n = toc->count();
  const int groupSize = tabs->count();

  std::vector<std::uint32_t> from(static_cast<std::size_t>(n));  // place in `tabs` of entry j's tab
  std::vector<char> taken(static_cast<std::size_t>(groupSize), 0);
  Keys keys;
  keys.toc = toc;
  keys.head.reserve(static_cast<std::size_t>(n) + 1);
  keys.heads.reserve(static_cast<std::size_t>(n) * 24);
  std::unique_ptr<TabPlaces> places;  // made only when the contents do not follow the group
  char text[kTextSize];
  unsigned char head[wordOrderHeadSize(kTextSize)];
  constexpr int AHEAD = 8;  // entries are read ahead of use: they lie apart in memory
  for (int j = 0; j < n; ++j) {
    if (j + AHEAD < n) {
      const char* ahead = reinterpret_cast<const char*>(toc->at(j + AHEAD));
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
      __builtin_prefetch(ahead + 128);
    }
    WNDTHING* e = toc->at(j);
    if (!e || e->type() != TYPE_ENTRY) return false;
    auto* entry = static_cast<TTOCItem*>(e);
    if (entry->tab == nullptr) return false;
    int place = j;
    if (tabs->at(j) != entry->tab) {
      if (!places) places = std::make_unique<TabPlaces>(*tabs);
      place = places->placeOf(entry->tab);
    }
    if (place < 0 || taken[static_cast<std::size_t>(place)]) return false;
    taken[static_cast<std::size_t>(place)] = 1;
    from[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(place);
    entry->getText(text, sizeof text);
    std::size_t length = wordOrderHead(text, head);
    keys.head.push_back(static_cast<std::uint32_t>(keys.heads.size()));
    keys.heads.insert(keys.heads.end(), head, head + length);
  }
  keys.head.push_back(static_cast<std::uint32_t>(keys.heads.size()));

  std::vector<std::uint32_t> order(static_cast<std::size_t>(n));
  {
    std::vector<Sorted> sorted(static_cast<std::size_t>(n)), scratch(static_cast<std::size_t>(n));
    for (std::uint32_t j = 0; j < sorted.size(); ++j) sorted[j] = Sorted{headBytes(keys, j, 0), j};
    radixSort(sorted.data(), scratch.data(), sorted.size(), 0, 0, keys);
    for (std::size_t i = 0; i < sorted.size(); ++i) order[i] = sorted[i].entry;
  }

  // The tab of sorted entry j goes to where the tab of entry j lay; the other tabs stay.
  std::vector<std::uint32_t> tabOrder(static_cast<std::size_t>(groupSize));
  for (std::uint32_t i = 0; i < tabOrder.size(); ++i) tabOrder[i] = i;
  for (std::size_t j = 0; j < order.size(); ++j) tabOrder[from[j]] = from[order[j]];
  // A container's permute needs memory of its own and leaves the order as it was without it.
  if (!toc->permute(order)) return false;  // nothing has changed yet
  if (!tabs->permute(tabOrder)) placeByExchanges(tabs, tabOrder);
  return true;
}

}  // namespace

bool sortTableOfContents(CAN* toc, CAN* tabs) {
  if (!toc || !tabs) return false;
  return guarded(false, [&] { return sortOrThrow(toc, tabs); });
}
