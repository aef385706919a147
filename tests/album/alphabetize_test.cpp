// alphabetize sorts with one stable sort where the exchange sort's result is known to be the
// same; these cases hold it to that: the same order of entries, the same tab behind every
// entry and the same order of the group's tabs as the literal exchange sort gives.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "testkit/literal_sort.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fail_each.h"

namespace {

struct Recipe {
  std::vector<std::string> names = {};    // tabs of the group, each with its entry
  std::vector<std::pair<int, int>> swaps = {};  // then tabs exchanged in the group only
  std::vector<std::string> withoutEntry = {};  // then tabs added to the group without an entry
  int leaving = -1;                       // then this tab leaves the group (its entry stays)
};

void PrintTo(const Recipe& r, std::ostream* os) {
  *os << r.names.size() << " tabs, " << r.swaps.size() << " exchanged, " << r.withoutEntry.size()
      << " without an entry, leaving " << r.leaving;
}

struct Order {
  std::vector<std::string> texts;  // entries' texts in contents order
  std::vector<int> entryTabs;      // the tab (by making order) behind each entry
  std::vector<int> groupTabs;      // the group's tabs (by making order)
  bool operator==(const Order&) const = default;
};

class Built {
 public:
  explicit Built(const Recipe& r) {
    std::string name = (std::filesystem::temp_directory_path() / "no-such-album.alb").string();
    album_ = new TAlbum(&view_, name.c_str());
    view_.setDocument(album_);
    album_->initialize(0, 0, 0);  // no such file: a new, empty album
    CAN* group = album_->group->getCan();
    for (const auto& n : r.names) group->append(make(n));
    album_->createTOC(0);
    for (auto [a, b] : r.swaps) group->exchange(0, made_[a], made_[b], 1);
    for (const auto& n : r.withoutEntry) group->append(make(n));
    if (r.leaving >= 0) {
      gone_ = made_[static_cast<std::size_t>(r.leaving)];
      album_->group->remove(gone_);
    }
  }
  ~Built() {
    delete album_;
    delete gone_;
  }
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;

  TAlbum& album() { return *album_; }

  Order order() const {
    Order o;
    CAN* toc = album_->tocCan;
    for (int i = 0; i < toc->count(); ++i) {
      auto* e = static_cast<TTOCItem*>(toc->at(i));
      char text[80];
      e->getText(text, sizeof text);
      o.texts.push_back(text);
      o.entryTabs.push_back(indexOf(e->tab));
    }
    CAN* group = album_->group->getCan();
    for (int i = 0; i < group->count(); ++i) o.groupTabs.push_back(indexOf(group->at(i)));
    return o;
  }

 private:
  TTab* make(const std::string& name) {
    TTab* t = TTab::create(0, name.c_str(), album_->strDict, album_->bagMngr);
    made_.push_back(t);
    return t;
  }
  int indexOf(const WNDTHING* t) const {
    for (std::size_t i = 0; i < made_.size(); ++i)
      if (made_[i] == t) return static_cast<int>(i);
    return -1;
  }
  NOTEBOOK view_;
  TAlbum* album_ = nullptr;
  std::vector<TTab*> made_;
  TTab* gone_ = nullptr;
};

Order literalOrder(const Recipe& r) {
  Built b(r);
  bench::literalAlphabetize(b.album(), 0);
  return b.order();
}

Order libraryOrder(const Recipe& r) {
  Built b(r);
  b.album().alphabetize(0);
  return b.order();
}

std::vector<std::string> randomNames(unsigned seed, int count) {
  // A small alphabet, so that names tie, share beginnings and differ only in case or accent.
  const char* const pieces[] = {"a", "A", "b", "B", "e", "E", "\xE9", "\xC9", " ", "-", "1"};
  std::mt19937 random(seed);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    std::string n;
    int length = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < length; ++k) n += pieces[random() % 11];
    names.push_back(n);
  }
  return names;
}

// Many names of one shape, as albums name their tabs, and symbols, digits and ligatures whose
// sort keys share long beginnings: the sort of the keys goes many bytes deep.
std::vector<std::string> shapedNames(unsigned seed, int count) {
  const char* const pieces[] = {"Summer ", "summer ", "\xC6", "AE", "0!", "0", "!", "\xB9", "1", "\xDF", "ss"};
  std::mt19937 random(seed);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    std::string n = "Harbour ";
    for (int k = 0; k < 3; ++k) n += pieces[random() % 11];
    names.push_back(n);
  }
  return names;
}

class AlphabetizeAgainstExchangeSort : public ::testing::TestWithParam<Recipe> {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("alphabetize-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    setenv("ALBUM_WINDIR", dir_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_P(AlphabetizeAgainstExchangeSort, GivesTheSameOrderOfEntriesAndTabs) {
  EXPECT_EQ(libraryOrder(GetParam()), literalOrder(GetParam()));
}

TEST_P(AlphabetizeAgainstExchangeSort, GivesTheSameOrderWhenMemoryRunsOut) {
  const Order expected = literalOrder(GetParam());
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    Built b(GetParam());
    {
      auto failing = run.fail();
      b.album().alphabetize(0);
    }
    ASSERT_EQ(b.order(), expected);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlphabetizeAgainstExchangeSort,
    ::testing::Values(
        Recipe{.names = {}},
        Recipe{.names = {"only"}},
        Recipe{.names = {"b", "a", "c"}},
        // Case and accents, as people sort words; ties keep their order.
        Recipe{.names = {"banana", "Apple", "apple", "\xE9" "clair", "Eclair", "Banana", "cherry"}},
        Recipe{.names = {"Same", "Other", "Same", "Same", "Other"}},
        // Names in other scripts, their characters held as references.
        Recipe{.names = {"&#26481;&#20140; &#26053;&#34892;", "2023-09 Krak\xF3w & &#321;\xF3" "d&#378;", "Party &#127881;",
                         "&#322;&#243;d&#378;", "Found", "&#321;\xF3" "d&#378;", "&#38;"}},
        Recipe{.names = randomNames(1, 200)},
        Recipe{.names = randomNames(2, 57)},
        Recipe{.names = shapedNames(7, 300)},
        // The group's order no longer follows the contents (tabs exchanged by themselves).
        Recipe{.names = randomNames(3, 40), .swaps = {{0, 39}, {5, 6}, {12, 30}}},
        // Tabs without an entry keep their places.
        Recipe{.names = randomNames(4, 30), .withoutEntry = {"zz", "aa", "mm"}},
        Recipe{.names = randomNames(5, 30), .swaps = {{1, 2}}, .withoutEntry = {"a"}},
        // An entry whose tab left the group: exchanges of that tab do nothing.
        Recipe{.names = randomNames(6, 30), .leaving = 7}));

}  // namespace
