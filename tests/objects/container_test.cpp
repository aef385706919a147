// CAN: order, the one cursor, after(), insert and detach, and who destroys the elements.

#include "vellumoire/objects/container.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An element that counts its destructions.
struct Counted : WNDTHING {
  // The counter belongs to the test and must outlive the element, since the destructor writes to
  // it.
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  int* deaths_;
};

// The container and e hold the same pointers, and e serves only to identify elements. A test that
// detaches an element must delete it or put it back, because the final flush reaches only what the
// container still holds.
struct Filled {
  int deaths = 0;
  std::unique_ptr<CAN> can{CAN::create(48)};
  std::vector<Counted*> e;
  explicit Filled(int n) {
    for (int i = 0; i < n; ++i) {
      e.push_back(new Counted(&deaths));
      can->append(e.back());
    }
  }
  // Deleting the container alone would leave its elements alive, so they are flushed first, while
  // the deaths counter still exists.
  ~Filled() { can->flush(); }
  std::vector<WNDTHING*> order() const {
    std::vector<WNDTHING*> out;
    for (int i = 0; i < can->count(); ++i) out.push_back(can->at(i));
    return out;
  }
};

TEST(Container, CursorWalksInOrderAndEndsWithNull) {
  Filled f(3);
  std::vector<WNDTHING*> seen;
  for (WNDTHING* x = f.can->first(); x != nullptr; x = f.can->next()) seen.push_back(x);
  EXPECT_EQ(seen, f.order());
  // Once the walk has ended, next() keeps returning null rather than starting over.
  EXPECT_EQ(f.can->next(), nullptr);
  EXPECT_EQ(f.can->at(-1), nullptr);
  EXPECT_EQ(f.can->at(3), nullptr);
  std::unique_ptr<CAN> empty(CAN::create(48));
  EXPECT_EQ(empty->first(), nullptr);
  EXPECT_EQ(empty->next(), nullptr);
}

// Detaching the element the walk stands on, or one before it, does not skip the next one.
TEST(Container, WalkSurvivesDetachAndInsert) {
  Filled f(4);
  EXPECT_EQ(f.can->first(), f.e[0]);
  // The elements behind e[0] move up one place and the cursor has to move with them; otherwise
  // next() would skip e[1].
  f.can->detach(f.e[0]);
  EXPECT_EQ(f.can->next(), f.e[1]);
  EXPECT_EQ(f.can->next(), f.e[2]);
  // The order becomes e[0], e[1], e[2], e[3]. The cursor shifts from place 2 to place 3, or next()
  // would return e[2] a second time.
  f.can->insert(f.e[0], f.e[1]);  // before the walk's position
  EXPECT_EQ(f.can->next(), f.e[3]);
  EXPECT_EQ(f.can->next(), nullptr);
}

TEST(Container, AfterFollowsOrderWithoutMovingTheCursor) {
  Filled f(3);
  EXPECT_EQ(f.can->first(), f.e[0]);
  EXPECT_EQ(f.can->after(f.e[0]), f.e[1]);
  EXPECT_EQ(f.can->after(f.e[1]), f.e[2]);
  EXPECT_EQ(f.can->after(f.e[2]), nullptr);
  EXPECT_EQ(f.can->next(), f.e[1]);  // the cursor stayed after the first element
  // Out of order and unknown elements.
  EXPECT_EQ(f.can->after(f.e[1]), f.e[2]);
  // Asking for an earlier element than the last time must work too, so after() cannot depend on
  // being called in order.
  EXPECT_EQ(f.can->after(f.e[0]), f.e[1]);
  int ignored = 0;
  Counted stranger(&ignored);
  // An element that is not held gives null, the same answer as for the last element.
  EXPECT_EQ(f.can->after(&stranger), nullptr);
  EXPECT_EQ(f.can->after(nullptr), nullptr);
  // After a change the hint is not trusted blindly.
  f.can->detach(f.e[1]);
  // The order is now e[0], e[2]. Appending e[1] again puts it last, so it then follows e[2].
  EXPECT_EQ(f.can->after(f.e[0]), f.e[2]);
  f.can->append(f.e[1]);
  EXPECT_EQ(f.can->after(f.e[2]), f.e[1]);
}

TEST(Container, InsertPlacesBeforeTheReferenceOrLast) {
  struct Case {
    const char* what;
    int ref;  // index of the reference in the filled container, -1 NULL, -2 a stranger
    int expectedIndex;
  } cases[] = {
      {"before the first", 0, 0},
      {"before the middle", 1, 1},
      {"before the last", 2, 2},
      {"NULL reference: last", -1, 3},
      {"unknown reference: last", -2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Filled f(3);
    int ignored = 0;
    Counted stranger(&ignored);
    WNDTHING* ref = c.ref >= 0 ? f.e[static_cast<std::size_t>(c.ref)] : c.ref == -2 ? &stranger : nullptr;
    // Once inserted, the new element is destroyed by the flush in Filled, like the others.
    Counted* added = new Counted(&f.deaths);
    ASSERT_EQ(f.can->insert(added, ref), 1);
    EXPECT_EQ(f.can->indexOf(added), c.expectedIndex);
    EXPECT_EQ(f.can->count(), 4);
  }
}

TEST(Container, FlushDestroysTheElementsDeleteDoesNot) {
  int deaths = 0;
  Counted* a = new Counted(&deaths);
  Counted* b = new Counted(&deaths);
  {
    std::unique_ptr<CAN> can(CAN::create(48));
    can->append(a);
    can->append(b);
  }
  EXPECT_EQ(deaths, 0);  // the container went, the elements stay
  // The same two elements go into a second container, which works only because the first one left
  // them alive.
  CAN* can = CAN::create(48);
  can->append(a);
  can->append(b);
  can->flush();
  EXPECT_EQ(deaths, 2);
  // Flushing empties the container but does not destroy it, so it still answers calls and needs
  // its own delete.
  EXPECT_EQ(can->count(), 0);
  EXPECT_EQ(can->first(), nullptr);
  delete can;
}

TEST(Container, DetachKeepsTheElementAlive) {
  Filled f(3);
  f.can->detach(f.e[1]);
  EXPECT_EQ(f.deaths, 0);
  EXPECT_EQ(f.can->count(), 2);
  EXPECT_EQ(f.can->indexOf(f.e[1]), -1);
  f.can->detach(f.e[1]);  // not held: nothing
  EXPECT_EQ(f.can->count(), 2);
  // A detached element belongs to the caller, and the flush at the end no longer reaches it.
  delete f.e[1];
}

TEST(Container, ExchangeSwapsByIdentity) {
  Filled f(4);
  // The elements are found by pointer, so the later one may be named first.
  f.can->exchange(0, f.e[3], f.e[0], 0);
  EXPECT_EQ(f.order(), (std::vector<WNDTHING*>{f.e[3], f.e[1], f.e[2], f.e[0]}));
  int ignored = 0;
  Counted stranger(&ignored);
  // If one of the two is not held, neither moves.
  f.can->exchange(0, f.e[1], &stranger, 1);
  EXPECT_EQ(f.order(), (std::vector<WNDTHING*>{f.e[3], f.e[1], f.e[2], f.e[0]}));
}

TEST(Container, ReorderAcceptsOnlyAPermutation) {
  Filled f(3);
  std::vector<WNDTHING*> reversed{f.e[2], f.e[1], f.e[0]};
  f.can->reorder(reversed);
  EXPECT_EQ(f.order(), reversed);
  // Accepting this list would lose e[2] and leave e[0] in two places, to be destroyed twice by the
  // flush.
  f.can->reorder({f.e[0], f.e[0], f.e[1]});
  EXPECT_EQ(f.order(), reversed);
  // A list that is too short would drop e[2] without anyone destroying it.
  f.can->reorder({f.e[0], f.e[1]});
  EXPECT_EQ(f.order(), reversed);
}

TEST(Container, PermuteAcceptsOnlyAPermutationOfThePlaces) {
  Filled f(3);
  // Each number names the old place whose element comes next, so {2, 0, 1} gives e[2], e[0], e[1].
  // Read the other way, as the place each element goes to, it would give e[1], e[2], e[0].
  ASSERT_EQ(f.can->permute({2, 0, 1}), 1);
  std::vector<WNDTHING*> moved{f.e[2], f.e[0], f.e[1]};
  EXPECT_EQ(f.order(), moved);
  // In turn: a repeated place, a place beyond the last, too few places and too many.
  for (const std::vector<std::uint32_t>& wrong :
       {std::vector<std::uint32_t>{0, 0, 1}, {0, 1, 3}, {0, 1}, {0, 1, 2, 3}}) {
    EXPECT_EQ(f.can->permute(wrong), 0);
    EXPECT_EQ(f.order(), moved);
  }
}

TEST(Container, AppendRefusesNull) {
  std::unique_ptr<CAN> can(CAN::create(48));
  // A stored null could not be told from the null that ends a walk.
  EXPECT_EQ(can->append(nullptr), 0);
  EXPECT_EQ(can->insert(nullptr, nullptr), 0);
  EXPECT_EQ(can->count(), 0);
}

}  // namespace

// The places indexOf looks at first (the last element, the one after() gave) may be stale
// once elements join or leave: every element is still found where it is.
TEST(Container, IndexOfFindsEachElementAfterChanges) {
  Filled f(5);
  EXPECT_EQ(f.can->after(f.e[1]), f.e[2]);
  f.can->detach(f.e[0]);
  f.can->detach(f.e[2]);
  Counted* added = new Counted(&f.deaths);
  ASSERT_EQ(f.can->insert(added, f.e[3]), 1);
  f.can->detach(f.e[4]);
  const std::vector<WNDTHING*> expected = {f.e[1], added, f.e[3]};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(f.can->indexOf(expected[i]), static_cast<int>(i));
  EXPECT_EQ(f.can->indexOf(f.e[2]), -1);
  EXPECT_EQ(f.can->indexOf(f.e[4]), -1);
  delete f.e[0];
  delete f.e[2];
  delete f.e[4];
}
