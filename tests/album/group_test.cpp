// TGroup in memory: names, duplicate categories, insert and remove, counting, and a group
// whose container could not be made.

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "vellumoire/group.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "tests/support/alloc_fail.h"

namespace {

// Fixture that gives each test a fresh dictionary, manager and empty group. Tabs are made against
// the first two, so both have to exist before any tab and outlast the last one.
class GroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int ok = 0;
    dict = TStrDict::create(&ok, 0);
    ASSERT_TRUE(dict != nullptr && ok != 0);
    bag = TBagMngr::create(nullptr, dict);
    ASSERT_NE(bag, nullptr);
    group = new (std::nothrow) TGroup("Arrangements", 0, nullptr, 7);
    ASSERT_NE(group, nullptr);
  }
  // The group goes first because its tabs and their pictures were made with the manager and the
  // dictionary. GoogleTest also runs this after a failed assertion in SetUp; the members start as
  // null, so deleting the ones never made does nothing.
  void TearDown() override {
    delete group;
    delete bag;
    delete dict;
  }
  // The tab belongs to no group yet: a test has to get it inserted or delete it itself, or it
  // leaks.
  TTab* tab(const char* name) {
    TTab* t = TTab::create(7, name, dict, bag);
    EXPECT_NE(t, nullptr);
    return t;
  }
  // Inserts last with the duplicate check on, so a name already in the group, in whatever case,
  // fails the expectation here and leaves the tab without an owner.
  TTab* add(const char* name) {
    TTab* t = tab(name);
    EXPECT_EQ(group->insert(t, nullptr, 1, nullptr), 1);
    return t;
  }
  TStrDict* dict = nullptr;
  TBagMngr* bag = nullptr;
  TGroup* group = nullptr;
};

TEST_F(GroupTest, ANewGroupIsNamedEmptyAndAnswersTheFamilyOperations) {
  EXPECT_STREQ(group->groupName(), "Arrangements");
  EXPECT_EQ(group->type(), TYPE_GROUP);
  ASSERT_NE(group->getCan(), nullptr);
  EXPECT_EQ(group->getCan()->count(), 0);
  EXPECT_EQ(group->getSelTab(), nullptr);
  EXPECT_EQ(group->getSelItem(), nullptr);
  EXPECT_EQ(group->canClose(), 0);
  EXPECT_EQ(group->userData(), nullptr);
  EXPECT_EQ(group->canEdit(), 0);
  EXPECT_EQ(group->printPage(nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(group->printTOCLine(nullptr, 0, 0, nullptr), 0);
  char name[40];
  // The result is the length without the terminator: "Arrangements" has 12 characters.
  EXPECT_EQ(group->getName(name, sizeof name), 12);
  EXPECT_STREQ(name, "Arrangements");
}

TEST_F(GroupTest, ANameLongerThanTheFieldIsCutTo19Characters) {
  // Nineteen characters and the terminator are kept, so the cut falls inside "thirty" after "thi".
  // A null name becomes an empty string.
  TGroup long_("A group name of thirty characters", 5, nullptr, 0);
  EXPECT_EQ(std::string(long_.groupName()), "A group name of thi");
  EXPECT_EQ(long_.getUserValue(), 5);
  TGroup none(nullptr, 0, nullptr, 0);
  EXPECT_STREQ(none.groupName(), "");
}

TEST_F(GroupTest, DuplicateCategoriesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(group->isDupCategory("Travel"), 0);  // no tabs
  add("Travel");
  // In Latin-1 the bytes EB and CB are the small and capital form of one letter, so the cases
  // below need a comparison that folds case beyond ASCII.
  add("Zo\xEB");
  struct Case {
    const char* candidate;
    int dup;
  } cases[] = {{"Travel", 1}, {"TRAVEL", 1}, {"travel", 1}, {"Trave", 0}, {"Travels", 0},
               {"ZO\xCB", 1},  {"zo\xEB", 1},    {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(group->isDupCategory(c.candidate), c.dup) << c.candidate;
  // A candidate longer than any tab name, and longer than the comparison buffer, is no
  // duplicate and writes nowhere.
  std::string huge(1000, 'T');
  EXPECT_EQ(group->isDupCategory(huge.c_str()), 0);
  EXPECT_EQ(group->isDupCategory(nullptr), 0);
}

TEST_F(GroupTest, InsertWithTheCheckRefusesADuplicateWithoutItItIsTaken) {
  TTab* travel = add("Travel");
  TTab* again = tab("travel");
  // A refused insert leaves the tab with the caller, which is why the same pointer can be offered
  // again below with the check off.
  EXPECT_EQ(group->insert(again, nullptr, 1, nullptr), 0);
  EXPECT_EQ(group->getCan()->count(), 1);
  EXPECT_EQ(group->insert(again, nullptr, 0, nullptr), 1);
  EXPECT_EQ(group->getCan()->count(), 2);
  // Before a reference; a NULL reference puts it last.
  TTab* first = tab("Beach");
  // The group holds "Travel" and "travel" at this point; placing "Beach" before the first gives
  // Beach, Travel, travel.
  EXPECT_EQ(group->insert(first, travel, 1, nullptr), 1);
  EXPECT_EQ(group->getCan()->at(0), first);
  EXPECT_EQ(group->getCan()->at(1), travel);
  EXPECT_EQ(group->getCan()->at(2), again);
}

TEST_F(GroupTest, RemoveGivesTheFollowingTabOrTheFirstOrNull) {
  TTab* a = add("A");
  TTab* b = add("B");
  TTab* c = add("C");
  // Starting from A, B, C: taking A out leaves B as its follower; C has none, so the answer wraps
  // to B, the first one left; taking B empties the group and gives null.
  EXPECT_EQ(group->remove(a), b);
  EXPECT_EQ(group->remove(c), b);  // the last: the first comes next
  EXPECT_EQ(group->remove(b), nullptr);
  EXPECT_EQ(group->getCan()->count(), 0);
  // Removed tabs are the caller's.
  delete a;
  delete b;
  delete c;
}

TEST_F(GroupTest, PicturesAreCountedBeforeATab) {
  EXPECT_EQ(group->getNumberItems(nullptr), 0);
  TTab* a = add("A");
  TTab* b = add("B");
  TTab* c = add("C");
  // A gets three pictures, B one and C none, so the sums before each tab are 0, 3 and 3 + 1 = 4. A
  // null tab stands for the end of the group and gives the full total.
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(a->getCan()->append(TItem::fromFile(7, ("\\nowhere\\a" + std::to_string(i)).c_str(),
                                                 nullptr, dict, bag, a)),
              1);
  ASSERT_EQ(b->getCan()->append(TItem::fromFile(7, "\\nowhere\\b", nullptr, dict, bag, b)), 1);
  EXPECT_EQ(group->getNumberItems(a), 0);
  EXPECT_EQ(group->getNumberItems(b), 3);
  EXPECT_EQ(group->getNumberItems(c), 4);
  EXPECT_EQ(group->getNumberItems(nullptr), 4);
  TTab* stranger = tab("Stranger");  // not in the group: every picture is counted
  EXPECT_EQ(group->getNumberItems(stranger), 4);
  delete stranger;
  // Freeing resources must not drop the pictures themselves: the total is still 4 afterwards.
  group->freeResources();
  EXPECT_EQ(group->getNumberItems(nullptr), 4);
}

TEST_F(GroupTest, DeletingTheGroupDestroysItsTabs) {
  // The group owns its tabs: the sanitizer build would report them if they were left.
  TGroup* other = new (std::nothrow) TGroup("Other", 0, nullptr, 0);
  ASSERT_NE(other, nullptr);
  TTab* t = tab("Inside");
  ASSERT_EQ(t->getCan()->append(TItem::fromFile(7, "\\nowhere\\x", nullptr, dict, bag, t)), 1);
  ASSERT_EQ(other->insert(t, nullptr, 1, nullptr), 1);
  // Deleting through the base pointer is defined behaviour only with a virtual destructor, so this
  // also holds WNDTHING to having one that reaches the group's tabs.
  WNDTHING* asThing = other;
  delete asThing;
}

TEST_F(GroupTest, DestroyingWithoutFreeingLeavesTheStorageToItsOwner) {
  // Placement new does not align anything itself, so the byte array has to carry the alignment of
  // TGroup.
  alignas(TGroup) unsigned char storage[sizeof(TGroup)];
  TGroup* placed = new (storage) TGroup("Placed", 0, nullptr, 0);
  ASSERT_EQ(placed->insert(tab("T"), nullptr, 1, nullptr), 1);
  placed->~TGroup();  // the tabs and the container go; the storage is the caller's
}

TEST_F(GroupTest, AGroupWithoutAContainerActsAsAnEmptyGroup) {
  // The allocation after the group's own is its container's.
  TGroup* bare = nullptr;
  // Each round makes a later allocation fail. While the group's own fails, bare is null; once the
  // container's fails, the group exists with a null container and the loop stops. A complete group
  // from an earlier round is deleted before the next try, and the bound of 10 ends the search if
  // no such group turns up.
  for (long n = 1; n < 10 && (bare == nullptr || bare->getCan() != nullptr); ++n) {
    delete bare;
    testing_support::AllocationFailure fail(n);
    bare = new (std::nothrow) TGroup("Bare", 0, nullptr, 0);
  }
  ASSERT_NE(bare, nullptr);
  ASSERT_EQ(bare->getCan(), nullptr);
  EXPECT_EQ(bare->isDupCategory("x"), 0);
  EXPECT_EQ(bare->getNumberItems(nullptr), 0);
  // The failure object went out of scope with its loop round, so this allocation works normally.
  TTab* t = tab("T");
  EXPECT_EQ(bare->insert(t, nullptr, 1, nullptr), 0);  // not taken: still ours
  // With no container nothing can be found, so the answer is null and the tab is still the
  // caller's to delete.
  EXPECT_EQ(bare->remove(t), nullptr);
  bare->freeResources();
  bare->invalidate(0, 0, 0);
  delete t;
  delete bare;
}

}  // namespace
