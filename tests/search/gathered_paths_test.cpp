// Find-all's duplicate test keeps the gathered paths in one block with a hash index. Against a
// plain set of the same texts: the same answer for every path asked, over enough paths to make
// the index grow several times, and when memory runs out at any point (the answer then comes
// from a walk over the copies).

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/strdict.h"
#include "search/gathered_paths.h"
#include "tests/support/fail_each.h"

namespace {

// Paths that share long beginnings and differ in one character or only in letter case.
std::vector<std::string> candidatePaths(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    std::string p = "\\nowhere\\photos\\" + std::to_string(random() % 40) + "\\IMG_" +
                    std::to_string(random() % 3000) + (random() % 5 == 0 ? ".jpg" : ".JPG");
    out.push_back(p);
  }
  return out;
}

// The literal duplicate test: a walk over the copies, comparing path texts.
bool walkFinds(CAN& copies, const std::string& path) {
  char other[PATH_TEXT_SIZE];
  for (int i = 0; i < copies.count(); ++i) {
    static_cast<TItem*>(copies.at(i))->getPath(other, sizeof other);
    if (path == other) return true;
  }
  return false;
}

// Asks for every candidate and adds the new ones as find-all does; false at the first answer
// that differs from the plain set (or, while allocations may fail, from the literal walk,
// which allocates nothing). The pictures are made beforehand, so that a failing allocation
// (the run's, when given) falls in the duplicate test or in the container.
::testing::AssertionResult sameAnswers(const std::vector<std::string>& paths,
                                       testing_support::FailureRun* failing = nullptr) {
  int ok = 0;
  TStrDict* dict = TStrDict::create(&ok, 0);
  TBagMngr* bag = TBagMngr::create(nullptr, dict);
  CAN* copies = CAN::create(48);
  std::map<std::string, TItem*> made;
  for (const auto& p : paths)
    if (!made.count(p)) made[p] = TItem::fromFile(0, p.c_str(), nullptr, dict, bag, nullptr);
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  {
    GatheredPaths gathered(*copies);
    std::set<std::string> plain;
    if (failing != nullptr) failing->arm();
    for (const auto& p : paths) {
      bool expected = failing != nullptr ? walkFinds(*copies, p) : plain.count(p) > 0;
      if (gathered.contains(p.c_str()) != expected) {
        result = ::testing::AssertionFailure() << p << " after " << copies->count() << " paths";
        break;
      }
      if (expected || !copies->append(made[p])) continue;
      made[p] = nullptr;
      gathered.add(p.c_str());
      if (failing == nullptr) plain.insert(p);
    }
    if (failing != nullptr) failing->disarm();
  }
  for (auto& [path, item] : made) delete item;
  copies->flush();
  delete copies;
  delete bag;
  delete dict;
  return result;
}

TEST(GatheredPaths, AnswersAsAPlainSetOverThousandsOfPaths) {
  EXPECT_TRUE(sameAnswers(candidatePaths(1, 20000)));
}

TEST(GatheredPaths, AnswersAsAPlainSetWhenMemoryRunsOut) {
  const auto paths = candidatePaths(2, 1500);
  testing_support::walkEachFailure(
      testing_support::Failing::allocation(),
      [&](testing_support::FailureRun& run) { EXPECT_TRUE(sameAnswers(paths, &run)); });
}

}  // namespace
