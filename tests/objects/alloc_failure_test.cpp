// Every allocation of every constructor and reader, made to fail in turn: the result is NULL,
// a failed stream or a dictionary in its failure state, never a crash or a leak (the sanitizer
// build checks the leaks), and nothing is lost without one of those reports.

#include <functional>
#include <memory>
#include <string>

#include "vellumoire/objects/tocitem.h"
#include "tests/objects/sample_set.h"
#include "tests/objects/scratch.h"
#include "tests/support/fail_each.h"

using vellumoire::pictureKeyOfContent;

namespace {

// Runs attempt with the 1st, 2nd, ... allocation failing, until a run meets no failure.
// attempt returns true when it reported the failure (NULL, failed stream or dictionary);
// otherwise check() runs, with the switch disarmed, on what attempt made; release() then
// drops it.
void walkAllocations(const std::function<bool()>& attempt, const std::function<void()>& check,
                     const std::function<void()>& release) {
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    bool reported;
    {
      auto failing = run.fail();
      reported = attempt();
    }
    if (!reported) check();
    release();
    if (!run.reached()) {
      EXPECT_FALSE(reported) << "a run without a failed allocation reports failure";
    }
  });
}

class AllocFailure : public ScratchDir {};

TEST_F(AllocFailure, Factories) {
  CAN* can = nullptr;
  walkAllocations([&] { return (can = CAN::create(48)) == nullptr; }, [] {},
                  [&] { delete can; });
  TStrDict* dict = nullptr;
  walkAllocations([&] {
        int ok = 1;
        dict = TStrDict::create(&ok, 0);
        return dict == nullptr || !ok;
      },
      [&] { EXPECT_NE(dict->handle(), 0u); }, [&] { delete dict; });
  TBagMngr* bag = nullptr;
  walkAllocations([&] { return (bag = TBagMngr::create(nullptr, nullptr)) == nullptr; }, [] {},
                  [&] { delete bag; });
  TTab* tab = nullptr;
  walkAllocations([&] { return (tab = TTab::create(0, "T", nullptr, nullptr)) == nullptr; },
                  [&] { EXPECT_NE(tab->getCan(), nullptr); }, [&] { delete tab; });
  TTOCItem* entry = nullptr;
  walkAllocations(
      [&] { return (entry = TTOCItem::create(0, "T", 0, nullptr, nullptr, nullptr)) == nullptr; },
      [] {}, [&] { delete entry; });
}

struct Target {
  int ok = 0;
  TabSet set;
  // False when the dictionary or the manager cannot be made (reported).
  bool make() {
    set.dict = TStrDict::create(&ok, 0);
    set.bag = TBagMngr::create(nullptr, set.dict);
    return set.dict != nullptr && ok && set.bag != nullptr;
  }
};

TEST_F(AllocFailure, PicturesFromFilesAndCopies) {
  spit(path("p.jpg"), std::string(1000, 'p'));
  std::string file = path("p.jpg");
  auto other = TabSet::sample();
  TItem* original = static_cast<TItem*>(static_cast<TTab*>(other->tabs->at(0))->getCan()->at(1));
  std::unique_ptr<Target> t;
  TItem* made = nullptr;
  TItem* copied = nullptr;
  walkAllocations(
      [&] {
        t.reset(new (std::nothrow) Target());
        if (t == nullptr || !t->make()) return true;
        made = TItem::fromFile(0, file.c_str(), "caption", t->set.dict, t->set.bag, nullptr);
        copied = TItem::copy(0, *original, t->set.dict, t->set.bag, nullptr);
        return made == nullptr || copied == nullptr;
      },
      [&] {
        char p[PATH_TEXT_SIZE];
        copied->getPath(p, sizeof p);
        EXPECT_STREQ(p, "\\pics\\paris.jpg");
        made->getCaption(p, sizeof p);
        EXPECT_STREQ(p, "caption");
        EXPECT_EQ(made->key(), pictureKeyOfContent(std::string(1000, 'p').data(), 1000));
      },
      [&] {
        delete made;
        delete copied;
        made = copied = nullptr;
        t.reset();
      });
}

TEST_F(AllocFailure, CopyingTabsReportsThroughTheDictionary) {
  auto source = TabSet::sample();
  std::string expected = source->describe();
  std::unique_ptr<Target> t;
  walkAllocations(
      [&] {
        t.reset(new (std::nothrow) Target());
        if (t == nullptr || !t->make()) return true;
        t->set.tabs = CAN::copyTabs(*source->tabs, 0, t->set.dict, t->set.bag, nullptr, nullptr, 48);
        return t->set.tabs == nullptr || t->set.dict->failed() != 0;
      },
      [&] { EXPECT_EQ(t->set.describe(), expected); }, [&] { t.reset(); });
}

TEST_F(AllocFailure, ReadingAWrittenSetFailsOrReadsItAll) {
  auto original = TabSet::sample();
  ASSERT_TRUE(original->write(path("set").c_str()));
  std::string expected = original->describe();
  std::string file = path("set");
  std::unique_ptr<TabSet> back;
  walkAllocations(
      [&] {
        back.reset(new (std::nothrow) TabSet());
        return back == nullptr || TabSet::read(file.c_str(), back.get());
      },
      [&] { EXPECT_EQ(back->describe(), expected); }, [&] { back.reset(); });
}

TEST_F(AllocFailure, WritingFailsTheStreamOrWritesItAll) {
  auto original = TabSet::sample();
  ASSERT_TRUE(original->write(path("good").c_str()));
  std::string good = slurp(path("good"));
  std::string file = path("out");
  walkAllocations([&] { return !original->write(file.c_str()); },
                  [&] { EXPECT_EQ(slurp(file), good); }, [] {});
}

TEST_F(AllocFailure, InterningFailsIntoTheFailureState) {
  std::unique_ptr<Target> t;
  std::uint32_t index = 0;
  walkAllocations(
      [&] {
        t.reset(new (std::nothrow) Target());
        if (t == nullptr || !t->make()) return true;
        index = t->set.dict->add("a text");
        return index == NO_TEXT && t->set.dict->failed();
      },
      [&] { EXPECT_STREQ(t->set.dict->text(index), "a text"); }, [&] { t.reset(); });
}

}  // namespace
