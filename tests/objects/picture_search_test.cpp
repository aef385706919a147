// The prepared search over many pictures (find-all, find-next) against each picture's own
// match test: the same answer for every picture and text, where the text spans the place
// where a directory and a file name meet, lies in the separator the path puts between them,
// lies past the 255 characters a path buffer keeps, and for pictures the search cannot
// prepare for (table-of-contents entries, pictures of another dictionary). And the same
// answers when any allocation of the search fails.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/picture_search.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tocitem.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fail_each.h"

namespace {

// Directories ending in every way a path can join its file name: with a separator of each
// kind, with a drive's colon, none at all, and a long one.
const char* const kPaths[] = {
    "C:\\Photos\\Sea\\IMG_1.JPG", "C:\\Photos\\Sea\\img_2.jpg", "C:Sun.jpg",
    "C:\\moon.jpg",               "\\root.jpg",                 "bare.jpg",
    "/x/y/Star.png",              "D:\\A\xC9t\xE9\\\xE9t\xE9.jpg",
    "C:\\Photos\\Seal\\photo.jpg", "E:\\aaa\\aab.jpg"};
const char* const kCaptions[] = {"", "Sunset at sea", "\xE9t\xE9 \xE0 la mer", "IMG", "a"};
// Texts across the junctions, inside separators, in one part only, in other letter case.
const char* const kTexts[] = {
    "",       "sea\\img", "\\IMG_",  "C:SUN",    ":\\moon", "\\root", "Y/STAR", "seal\\p",
    "\xC9T\xC9\\\xC9", "aa\\aab",  "a\\aa",   "jpg",  "photos\\sea\\", "zz",  "E:\\",
    "at sea", "\xE0 LA",  "IMG",     "s",        "bare.JPG", "x/y/s", "ea\\i", "\\"};

struct Pictures {
  int ok = 0;
  TStrDict* dict = TStrDict::create(&ok, 0);
  TBagMngr* bag = TBagMngr::create(nullptr, dict);
  int otherOk = 0;
  TStrDict* otherDict = TStrDict::create(&otherOk, 0);
  TBagMngr* otherBag = TBagMngr::create(nullptr, otherDict);
  std::vector<TItem*> items;

  explicit Pictures(unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < 300; ++i) {
      const char* path = kPaths[random() % std::size(kPaths)];
      const char* caption = kCaptions[random() % std::size(kCaptions)];
      bool other = random() % 10 == 0;
      items.push_back(TItem::fromFile(0, path, caption, other ? otherDict : dict,
                                      other ? otherBag : bag, nullptr));
      if (random() % 25 == 0) items.push_back(TTOCItem::create(0, path, 0, nullptr, dict, bag));
    }
  }
  ~Pictures() {
    for (TItem* p : items) delete p;
    delete bag;
    delete otherBag;
    delete dict;
    delete otherDict;
  }
};

// Every picture against every text, both ways of preparing; the first difference, or success.
::testing::AssertionResult sameAnswers(Pictures& pictures) {
  for (const char* text : kTexts) {
    for (auto when : {PictureSearch::When::Now, PictureSearch::When::AfterFew}) {
      PictureSearch search(pictures.dict, pictures.bag, text, when);
      for (TItem* p : pictures.items) {
        if (p == nullptr) return ::testing::AssertionFailure() << "a picture was not made";
        bool expected = p->matches(text) != 0;
        if (search.matches(*p) != expected) {
          char path[PATH_TEXT_SIZE];
          p->getPath(path, sizeof path);
          return ::testing::AssertionFailure()
                 << "text '" << text << "', path '" << path << "': the picture says "
                 << expected;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(PictureSearch, SameAnswersAsEachPicturesOwnTest) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Pictures pictures(seed);
    EXPECT_TRUE(sameAnswers(pictures)) << "seed " << seed;
  }
}

TEST(PictureSearch, SameAnswersAfterTheDirectoriesAreRewrittenAndPathsOutgrowTheirBuffer) {
  Pictures pictures(3);
  ASSERT_TRUE(sameAnswers(pictures));  // the folded directories are made now
  // Long directories: paths of more than 255 characters, which the pictures' test sees cut.
  std::string longDir = "Z:\\" + std::string(240, 'q') + "\\Sea";
  ASSERT_GT(pictures.bag->resetPaths("C:\\Photos", longDir.c_str()), 0);
  pictures.bag->resetPaths("E:", "F:\\new:");
  EXPECT_TRUE(sameAnswers(pictures));
  PictureSearch search(pictures.dict, pictures.bag, "photo.jpg", PictureSearch::When::Now);
  int found = 0;
  for (TItem* p : pictures.items) found += search.matches(*p) ? 1 : 0;
  EXPECT_EQ(found, 0) << "the file name lies past the path's 255 characters";
  // Texts added after a search are folded for the next one.
  TItem* late = TItem::fromFile(0, "G:\\late\\Newcomer.jpg", "added late", pictures.dict,
                                pictures.bag, nullptr);
  pictures.items.push_back(late);
  PictureSearch again(pictures.dict, pictures.bag, "NEWCOMER", PictureSearch::When::Now);
  EXPECT_TRUE(again.matches(*late));
}

TEST(PictureSearch, SameAnswersWhenAnyAllocationOfTheSearchFails) {
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    Pictures pictures(5);
    ::testing::AssertionResult same = ::testing::AssertionSuccess();
    {
      auto failing = run.fail();
      same = sameAnswers(pictures);
    }
    ASSERT_TRUE(same);
  });
}

}  // namespace
