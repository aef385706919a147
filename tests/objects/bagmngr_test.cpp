// TBagMngr: directory entries, their section, and path rewrites.

#include "vellumoire/objects/bagmngr.h"

#include <memory>
#include <string>
#include <vector>

#include "vellumoire/objects/stream.h"
#include "vellumoire/platform/wintypes.h"
#include "tests/support/fail_each.h"
#include "tests/objects/scratch.h"

using platform::MODE_ALBUM_CREATE;
using platform::MODE_ALBUM_READ;

namespace {

// Checks how a table of directory texts numbers its entries, rewrites them by prefix and passes
// through a stream. The tests fill a manager through bagOf, act on it, then list it with entries,
// so a result is judged by text and by position together. A rewrite may change an entry's text but
// must keep its number, because pictures refer to their directory by index.
class Bag : public ScratchDir {};

// Entries are numbered from 0 in the order given as long as the texts differ; a repeated text
// would share the earlier entry and shift the numbers after it.
std::unique_ptr<TBagMngr> bagOf(const std::vector<std::string>& dirs) {
  std::unique_ptr<TBagMngr> bag(TBagMngr::create(nullptr, nullptr));
  for (const std::string& d : dirs) bag->directoryIndex(d.c_str(), d.size());
  return bag;
}

std::vector<std::string> entries(const TBagMngr& bag) {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < bag.count(); ++i) out.push_back(bag.directory(i));
  return out;
}

TEST_F(Bag, EqualDirectoriesShareAnEntry) {
  auto bag = bagOf({});
  std::uint32_t a = bag->directoryIndex("\\pics", 5);
  // The length ends the text, not the terminator: the first five characters of \pics\x are \pics,
  // which finds the entry made above.
  EXPECT_EQ(bag->directoryIndex("\\pics\\x", 5), a);
  EXPECT_NE(bag->directoryIndex("\\other", 6), a);
  EXPECT_EQ(bag->count(), 2u);
  EXPECT_STREQ(bag->directory(NO_DIR), "");
  // The entries are 0 and 1, so 2 is one past the end and reads as empty text.
  EXPECT_STREQ(bag->directory(2), "");
  std::string longer(256, 'd');
  EXPECT_EQ(bag->directoryIndex(longer.c_str(), longer.size()), NO_DIR);
}

TEST_F(Bag, ResetPathsRewritesEntries) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    std::vector<std::string> before, after;
    int changed;
  };
  static const std::string xs(254, 'x');
  const Case cases[] = {
      {"NULL from: every entry becomes to", nullptr, "E:\\NEW",
       {"C:\\A", "D:\\B\\C", ""}, {"E:\\NEW", "E:\\NEW", "E:\\NEW"}, 3},
      {"prefix replaced", "C:\\PICS", "D:\\PHOTOS",
       {"C:\\PICS", "C:\\PICS\\2020", "C:\\OTHER"}, {"D:\\PHOTOS", "D:\\PHOTOS\\2020", "C:\\OTHER"}, 2},
      {"prefix compared without regard to case", "c:\\pics", "X:",
       {"C:\\Pics\\a", "c:\\PICS"}, {"X:\\a", "X:"}, 2},
      {"case folding over Windows-1252", "\\\xE9t\xE9", "\\ete",
       {"\\\xC9T\xC9\\x"}, {"\\ete\\x"}, 1},
      {"a prefix is text, not a directory", "C:\\PIC", "D:",
       {"C:\\PICS"}, {"D:S"}, 1},
      {"no entry matches", "Z:", "Y:", {"C:\\A"}, {"C:\\A"}, 0},
      {"NULL to: nothing", "C:", nullptr, {"C:\\A"}, {"C:\\A"}, 0},
      {"a rewrite over 255 characters is not made at all", "C:", xs.c_str(), {"C:", "C:\\A"},
       {"C:", "C:\\A"}, -1},
      {"a rewrite of exactly 255 characters is made", "C:", xs.c_str(), {"C:\\", "D:"},
       {xs + "\\", "D:"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bag = bagOf(c.before);
    EXPECT_EQ(bag->resetPaths(c.from, c.to), c.changed);
    // Entries that become equal, as in the first case, are not merged: three go in and three come
    // out, so indexes held elsewhere still point at an entry.
    EXPECT_EQ(entries(*bag), c.after);
  }
}

TEST_F(Bag, RewrittenEntriesAreFoundByTheirNewText) {
  auto bag = bagOf({"C:\\A", "C:\\B"});
  bag->resetPaths("C:", "D:");
  // The new text must lead to the old index; a lookup still keyed by the old text would add a
  // third entry.
  EXPECT_EQ(bag->directoryIndex("D:\\B", 4), 1u);
  EXPECT_EQ(bag->count(), 2u);
}

// Memory that runs out anywhere in a rewrite leaves every entry as it was and says so: a
// half-moved album is never saved.
TEST_F(Bag, ARewriteIsWholeOrNotMadeWhenMemoryRunsOut) {
  const std::vector<std::string> before = {"C:\\PICTURES\\SUMMER-2024", "C:\\PICTURES\\WINTER-2024",
                                           "D:\\ELSEWHERE\\NOT-MOVED-AT-ALL", "C:\\PICTURES\\SPRING-2025"};
  const std::vector<std::string> moved = {"E:\\ARCHIVE\\PHOTOS\\SUMMER-2024", "E:\\ARCHIVE\\PHOTOS\\WINTER-2024",
                                          "D:\\ELSEWHERE\\NOT-MOVED-AT-ALL", "E:\\ARCHIVE\\PHOTOS\\SPRING-2025"};
  testing_support::walkEachFailure(
      testing_support::Failing::allocation(), [&](testing_support::FailureRun& run) {
        auto bag = bagOf(before);
        int changed;
        {
          // Only the rewrite runs with the failure armed, because building the table and comparing
          // the results allocate too.
          auto failing = run.fail();
          changed = bag->resetPaths("c:\\pictures", "E:\\ARCHIVE\\PHOTOS");
        }
        if (changed < 0) {
          EXPECT_EQ(changed, -1);
          EXPECT_EQ(entries(*bag), before);
          // The lookup must be undone along with the texts: the old text still leads to entry 1.
          EXPECT_EQ(bag->directoryIndex(before[1].c_str(), before[1].size()), 1u);
        } else {
          EXPECT_EQ(changed, 3);
          EXPECT_EQ(entries(*bag), moved);
          EXPECT_EQ(bag->directoryIndex(moved[3].c_str(), moved[3].size()), 3u);
        }
        EXPECT_EQ(bag->count(), 4u);
      });
}

TEST_F(Bag, SectionRoundTrips) {
  auto bag = bagOf({"\\pics", "", "C:\\\xE9t\xE9"});
  bag->setMergeMode(1);
  EXPECT_EQ(bag->mergeMode(), 1);
  IStream out;
  out.open(path("bag").c_str(), MODE_ALBUM_CREATE);
  EXPECT_TRUE(bag->write(out));
  out.close();
  IStream in;
  in.open(path("bag").c_str(), MODE_ALBUM_READ);
  std::unique_ptr<TBagMngr> back(TBagMngr::read(in, nullptr, nullptr));
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(in.bad());
  EXPECT_EQ(entries(*back), entries(*bag));
  // The mode was 1 in the source, so 0 here shows that the section does not carry it.
  EXPECT_EQ(back->mergeMode(), 0);
  EXPECT_EQ(in.remaining(), 0);
}

TEST_F(Bag, WriteOnAFailedStreamReportsFailure) {
  auto bag = bagOf({"x"});
  IStream s;
  s.open(path("f").c_str(), MODE_ALBUM_CREATE);
  s.fail();
  EXPECT_FALSE(bag->write(s));
}

}  // namespace
