// CAN: the ordered container with one cursor. The cursor is the index of the element that
// next() gives; inserting or detaching before it moves it along, so a walk survives the
// container changing under it.

#include "vellumoire/objects/container.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "outside/platform/guard.h"
#include "outside/objects/records.h"
#include "vellumoire/objects/stream.h"

CAN* CAN::create(int) { return new (std::nothrow) CAN(); }

std::uint64_t CAN::nextMembership() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

CAN* CAN::read(IStream& stream, int growth) {
  CAN* can = create(growth);
  if (can == nullptr) {
    // The element records that follow cannot be kept: the read stops here.
    stream.fail();
    return nullptr;
  }
  std::uint32_t count = stream.getU32();
  if (stream.bad()) return can;
  // Each element record that follows takes at least MIN_ELEMENT_RECORD_SIZE bytes.
  long left = stream.remaining();
  if (count > records::COUNT_MAX ||
      static_cast<long long>(count) * records::MIN_ELEMENT_RECORD_SIZE > left) {
    stream.fail();
    return can;
  }
  can->recorded_ = static_cast<int>(count);
  return can;
}

CAN::~CAN() = default;

WNDTHING* CAN::first() {
  if (elems_.empty()) {
    cursor_ = 0;
    return nullptr;
  }
  cursor_ = 1;
  return elems_[0];
}

WNDTHING* CAN::next() {
  if (cursor_ >= elems_.size()) {
    cursor_ = elems_.size();
    return nullptr;
  }
  return elems_[cursor_++];
}

WNDTHING* CAN::after(const WNDTHING* e) {
  if (e == nullptr) return nullptr;
  std::size_t at;
  if (hint_ < elems_.size() && elems_[hint_] == e) {
    at = hint_;
  } else {
    auto it = std::find(elems_.begin(), elems_.end(), e);
    if (it == elems_.end()) return nullptr;
    at = static_cast<std::size_t>(it - elems_.begin());
  }
  if (at + 1 >= elems_.size()) {
    hint_ = at;
    return nullptr;
  }
  hint_ = at + 1;
  return elems_[at + 1];
}

WNDTHING* CAN::at(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= elems_.size()) return nullptr;
  return elems_[static_cast<std::size_t>(index)];
}

int CAN::count() const { return static_cast<int>(elems_.size()); }

int CAN::indexOf(const WNDTHING* e) const {
  if (e == nullptr || elems_.empty()) return -1;
  // The places asked about most are looked at first: the last element (one just appended,
  // which a view takes out again at once) and the one after() last gave. Without them, a
  // tab filled one picture after another would be searched from its front each time.
  if (elems_.back() == e) return static_cast<int>(elems_.size() - 1);
  if (hint_ < elems_.size() && elems_[hint_] == e) return static_cast<int>(hint_);
  auto it = std::find(elems_.begin(), elems_.end(), e);
  return it == elems_.end() ? -1 : static_cast<int>(it - elems_.begin());
}

int CAN::append(WNDTHING* e) {
  if (e == nullptr || elems_.size() >= records::COUNT_MAX) return 0;
  return guarded(0, [&] {
    elems_.push_back(e);
    membership_ = nextMembership();
    return 1;
  });
}

int CAN::appendAll(WNDTHING* const* e, int n) {
  if (n <= 0) return n == 0;
  if (elems_.size() > records::COUNT_MAX - static_cast<std::size_t>(n)) return 0;
  for (int i = 0; i < n; ++i)
    if (e[i] == nullptr) return 0;
  return guarded(0, [&] {
    elems_.insert(elems_.end(), e, e + n);
    membership_ = nextMembership();
    return 1;
  });
}

int CAN::insert(WNDTHING* e, WNDTHING* ref) {
  if (e == nullptr || elems_.size() >= records::COUNT_MAX) return 0;
  int where = indexOf(ref);
  if (where < 0) return append(e);
  return guarded(0, [&] {
    elems_.insert(elems_.begin() + where, e);
    membership_ = nextMembership();
    std::size_t at = static_cast<std::size_t>(where);
    if (at < cursor_) ++cursor_;
    if (at <= hint_ && hint_ + 1 < elems_.size()) ++hint_;
    return 1;
  });
}

void CAN::detach(WNDTHING* e) {
  int where = indexOf(e);
  if (where < 0) return;
  std::size_t at = static_cast<std::size_t>(where);
  elems_.erase(elems_.begin() + where);
  membership_ = nextMembership();
  if (at < cursor_) --cursor_;
  if (at < hint_) --hint_;
}

void CAN::flush() {
  // The elements leave first, so that a destructor that looks for its element in the container
  // finds it empty.
  std::vector<WNDTHING*> gone;
  gone.swap(elems_);
  membership_ = nextMembership();
  cursor_ = 0;
  hint_ = 0;
  for (WNDTHING* e : gone) delete e;
}

void CAN::exchange(unsigned, WNDTHING* a, WNDTHING* b, int) {
  int i = indexOf(a);
  int j = indexOf(b);
  if (i < 0 || j < 0) return;
  std::swap(elems_[static_cast<std::size_t>(i)], elems_[static_cast<std::size_t>(j)]);
}

void CAN::invalidate(unsigned, int, int) {}

int CAN::write(IStream& stream) const {
  if (stream.bad()) return stream.bad();
  stream.putU32(static_cast<std::uint32_t>(elems_.size()));
  return stream.bad();
}

void CAN::freeResources() {
  for (WNDTHING* e : elems_) e->freeResources();
}

int CAN::recordedCount() const { return recorded_; }

void CAN::setRecordedCount(int n) { recorded_ = n < 0 ? 0 : n; }

void CAN::reorder(const std::vector<WNDTHING*>& order) {
  if (order.size() != elems_.size()) return;
  guardedVoid([&] {
    std::vector<WNDTHING*> mine(elems_);
    std::vector<WNDTHING*> theirs(order);
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    if (mine != theirs) return;
    elems_ = order;
    cursor_ = 0;
    hint_ = 0;
  });
}

int CAN::permute(const std::vector<std::uint32_t>& places) {
  if (places.size() != elems_.size()) return 0;
  return guarded(0, [&] {
    std::vector<char> seen(elems_.size(), 0);
    std::vector<WNDTHING*> order(elems_.size());
    constexpr std::size_t AHEAD = 16;  // the elements are gathered from places apart
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (i + AHEAD < places.size() && places[i + AHEAD] < elems_.size())
        __builtin_prefetch(&elems_[places[i + AHEAD]]);
      std::uint32_t from = places[i];
      if (from >= elems_.size() || seen[from]) return 0;
      seen[from] = 1;
      order[i] = elems_[from];
    }
    elems_.swap(order);
    cursor_ = 0;
    hint_ = 0;
    return 1;
  });
}

int CAN::reserve(int n) {
  if (n < 0 || static_cast<std::uint32_t>(n) > records::COUNT_MAX) return 0;
  return guarded(0, [&] {
    elems_.reserve(static_cast<std::size_t>(n));
    return 1;
  });
}
