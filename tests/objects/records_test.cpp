// The records of the album file: a written set reads back the same, the bytes are the ones the
// layout document gives, and counts and lengths that lie are refused before anything is
// allocated.

#include <cstring>
#include <string>
#include <vector>

#include "tests/objects/sample_set.h"
#include "tests/objects/scratch.h"

using platform::MODE_ALBUM_CREATE;
using platform::MODE_ALBUM_READ;

namespace {

class Records : public ScratchDir {};

TEST_F(Records, TabSetRoundTrips) {
  auto original = TabSet::sample();
  ASSERT_TRUE(original->write(path("set").c_str()));
  auto back = std::make_unique<TabSet>();
  EXPECT_FALSE(TabSet::read(path("set").c_str(), back.get()));
  EXPECT_EQ(back->describe(), original->describe());
  EXPECT_NE(back->describe().find("\\pics\\paris.jpg|Eiffel tower|"), std::string::npos);
  // Writing what was read gives the same bytes.
  ASSERT_TRUE(back->write(path("again").c_str()));
  EXPECT_EQ(slurp(path("again")), slurp(path("set")));
}

std::string le16(unsigned v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
std::string le32(std::uint32_t v) {
  return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// The exact bytes of one tab with one picture, as docs/album-file.md lays them out.
TEST_F(Records, TabAndPictureBytesFollowTheLayout) {
  int ok = 0;
  std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
  std::unique_ptr<TBagMngr> bag(TBagMngr::create(nullptr, dict.get()));
  std::unique_ptr<TTab> tab(TTab::create(0, "Cats", dict.get(), bag.get()));
  tab->id = 0x0102;
  tab->flags = WF_SELECTED;
  TItem* item = TItem::fromFile(0, "\\p\\a.jpg", "Tom", dict.get(), bag.get(), tab.get());
  ASSERT_NE(item, nullptr);
  tab->getCan()->append(item);
  tab->setSelItem(item);
  IStream s;
  s.open(path("tab").c_str(), MODE_ALBUM_CREATE);
  bag->write(s);
  tab->write(s);
  long position = -1;
  dict->write(s, &position);
  s.close();
  std::string expected = le32(1) + le16(2) + "\\p" +                            // manager
                         le16(0x0102) + le16(WF_SELECTED) + le16(4) + "Cats" +  // tab
                         le32(0) + le32(1) +                                    // selected, count
                         le16(0) + le16(0) + le32(0) + le32(0) + le32(1) + le32(item->key()) +
                         le32(2) + le32(8) + le16(5) + "a.jpg" + le16(3) + "Tom";  // dictionary
  EXPECT_EQ(slurp(path("tab")), expected);
  EXPECT_EQ(position, static_cast<long>(expected.size() - 20));
}

// A section of a dictionary, manager or container whose counts or lengths claim more than the
// file holds is refused at once, before anything is reserved.
TEST_F(Records, LyingCountsAndLengthsFailTheStream) {
  struct Case {
    const char* what;
    std::string bytes;
    int reader;  // 0 dictionary, 1 manager, 2 container, 3 tab
  } cases[] = {
      {"dictionary count 2^31", le32(0x80000000u) + le32(0), 0},
      {"dictionary count 2^32-1", le32(0xFFFFFFFFu) + le32(0), 0},
      {"dictionary total beyond the file", le32(1) + le32(1000) + le16(3) + "abc", 0},
      {"dictionary text longer than the total", le32(1) + le32(2) + le16(3) + "abc", 0},
      {"dictionary texts shorter than the total", le32(1) + le32(4) + le16(3) + "abcd", 0},
      {"dictionary text holding a NUL", le32(1) + le32(3) + le16(3) + std::string("a\0c", 3), 0},
      {"manager count 2^31", le32(0x80000000u), 1},
      {"manager count beyond the file", le32(3) + le16(1) + "a", 1},
      {"manager entry longer than a directory", le32(1) + le16(256) + std::string(256, 'd'), 1},
      {"manager entry cut short", le32(1) + le16(10) + "abc", 1},
      {"container count 2^31", le32(0x80000000u), 2},
      {"container count beyond the file", le32(2) + std::string(20, '\0'), 2},
      {"tab name over 79", le16(0) + le16(0) + le16(80) + std::string(80, 'n') + le32(~0u) + le32(0), 3},
      {"tab name holding a NUL", le16(0) + le16(0) + le16(3) + std::string("a\0b", 3) + le32(~0u) + le32(0), 3},
      {"tab picture count beyond the file", le16(0) + le16(0) + le16(1) + "t" + le32(~0u) + le32(2) + std::string(20, '\0'), 3},
      {"tab picture count 2^31", le16(0) + le16(0) + le16(1) + "t" + le32(~0u) + le32(0x80000000u), 3},
      {"tab selected picture out of range", le16(0) + le16(0) + le16(1) + "t" + le32(1) + le32(1) + std::string(20, '\0'), 3},
      {"picture directory out of range", le16(0) + le16(0) + le16(1) + "t" + le32(~0u) + le32(1) + le16(0) + le16(0) + le32(5) + le32(0) + le32(~0u) + le32(0), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spit(path("lie"), c.bytes);
    IStream s;
    s.open(path("lie").c_str(), MODE_ALBUM_READ);
    int ok = 0;
    std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
    std::unique_ptr<TBagMngr> bag(TBagMngr::create(nullptr, dict.get()));
    switch (c.reader) {
      case 0:
        EXPECT_FALSE(dict->read(s));
        EXPECT_LE(dict->size(), 1u);
        break;
      case 1: {
        std::unique_ptr<TBagMngr> read(TBagMngr::read(s, nullptr, dict.get()));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->count(), 0u);
        break;
      }
      case 2: {
        std::unique_ptr<CAN> can(CAN::read(s, 48));
        ASSERT_NE(can, nullptr);
        EXPECT_EQ(can->recordedCount(), 0);
        break;
      }
      case 3: {
        std::unique_ptr<TTab> tab(TTab::read(s, 0, 0, dict.get(), bag.get()));
        if (tab != nullptr) {
          EXPECT_EQ(tab->getCan()->count(), 0);
        }
        break;
      }
    }
    EXPECT_TRUE(s.bad());
  }
}

// A picture whose texts the dictionary read afterwards does not hold fails that read; once the
// dictionary is read, an index out of range still reads as "".
TEST_F(Records, PictureTextIndexBeyondTheDictionaryFailsItsRead) {
  std::string bytes = le16(0) + le16(0) + le16(1) + "t" + le32(~0u) + le32(1) + le16(0) +
                      le16(0) + le32(~0u) + le32(7) + le32(~0u) + le32(99) +  // name index 7
                      le32(1) + le32(1) + le16(1) + "x";                      // one text
  spit(path("idx"), bytes);
  IStream s;
  s.open(path("idx").c_str(), MODE_ALBUM_READ);
  int ok = 0;
  std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
  std::unique_ptr<TBagMngr> bag(TBagMngr::create(nullptr, dict.get()));
  std::unique_ptr<TTab> tab(TTab::read(s, 0, 0, dict.get(), bag.get()));
  ASSERT_NE(tab, nullptr);
  ASSERT_FALSE(s.bad());
  EXPECT_FALSE(dict->read(s));
  EXPECT_TRUE(s.bad());
  TItem* item = static_cast<TItem*>(tab->getCan()->at(0));
  char p[PATH_TEXT_SIZE];
  EXPECT_EQ(item->getPath(p, sizeof p), 0);
  EXPECT_STREQ(p, "");
}

// The pictures of a tab read from a file share one block of storage; each still goes its own
// way: one deleted alone, one taken out of its tab and kept after the tab is gone, a copy of
// one that outlives it, and a damaged record half way leaves the pictures before it whole.
// (Under the sanitizers any storage given back too early or never shows.)
TEST_F(Records, PicturesReadTogetherLiveAndDieOneByOne) {
  int ok = 0;
  std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
  std::unique_ptr<TBagMngr> bag(TBagMngr::create(nullptr, dict.get()));
  std::unique_ptr<TTab> written(TTab::create(0, "Cats", dict.get(), bag.get()));
  for (const char* path : {"\\p\\a.jpg", "\\p\\b.jpg", "\\q\\c.jpg", "\\q\\d.jpg"}) {
    TItem* item = TItem::fromFile(0, path, "cat", dict.get(), bag.get(), written.get());
    ASSERT_NE(item, nullptr);
    written->getCan()->append(item);
  }
  IStream out;
  out.open(path("tab").c_str(), MODE_ALBUM_CREATE);
  written->write(out);
  out.close();
  written.reset();
  ASSERT_EQ(bag->uses(0) + bag->uses(1), 0);

  IStream in;
  in.open(path("tab").c_str(), MODE_ALBUM_READ);
  std::unique_ptr<TTab> tab(TTab::read(in, 0, 0, dict.get(), bag.get()));
  ASSERT_NE(tab, nullptr);
  ASSERT_FALSE(in.bad());
  ASSERT_EQ(tab->getCan()->count(), 4);
  EXPECT_EQ(bag->uses(0), 2);  // each picture counts its directory's use
  EXPECT_EQ(bag->uses(1), 2);
  CAN& pictures = *tab->getCan();
  delete pictures.at(1);  // leaves its tab
  TItem* kept = static_cast<TItem*>(pictures.at(0));
  pictures.detach(kept);
  kept->setOwner(nullptr);
  TItem* copy = TItem::copy(0, *static_cast<TItem*>(pictures.at(0)), dict.get(), bag.get(), nullptr);
  ASSERT_NE(copy, nullptr);
  tab.reset();
  char text[PATH_TEXT_SIZE];
  kept->getPath(text, sizeof text);
  EXPECT_STREQ(text, "\\p\\a.jpg");
  copy->getPath(text, sizeof text);
  EXPECT_STREQ(text, "\\q\\c.jpg");
  delete kept;
  delete copy;
  EXPECT_EQ(bag->uses(0) + bag->uses(1), 0);

  // The third record names a directory entry the manager does not have.
  std::string bytes = slurp(path("tab"));
  std::size_t third = bytes.size() - 2 * 20 + 4;
  bytes[third] = 9;
  spit(path("bad"), bytes);
  IStream bad;
  bad.open(path("bad").c_str(), MODE_ALBUM_READ);
  std::unique_ptr<TTab> partial(TTab::read(bad, 0, 0, dict.get(), bag.get()));
  ASSERT_NE(partial, nullptr);
  EXPECT_TRUE(bad.bad());
  EXPECT_EQ(partial->getCan()->count(), 2);
}

// Each directory's use is counted once per picture read, however the pictures' directories
// follow one another: runs, a repeating cycle of more directories than a tab tallies at once,
// and directories whose numbers differ by a power of two. The pictures answer their own
// dictionary and manager, and deleting the tab gives every use back.
TEST_F(Records, DirectoryUsesAreCountedPerPictureRead) {
  struct Case {
    const char* name;
    int dirs;
    std::vector<int> order;  // the directory of each picture
  };
  std::vector<int> cycle, powers;
  for (int i = 0; i < 300; ++i) cycle.push_back(i % 37);
  for (int i = 0; i < 200; ++i) powers.push_back((i % 4) * 16);
  const Case cases[] = {
      {"runs", 3, {0, 0, 0, 1, 1, 2, 2, 2, 2, 0}},
      {"cycle", 37, cycle},
      {"powers", 64, powers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ok = 0;
    std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
    std::unique_ptr<TBagMngr> bag(TBagMngr::create(nullptr, dict.get()));
    std::unique_ptr<TTab> written(TTab::create(0, "Cats", dict.get(), bag.get()));
    for (int d = 0; d < c.dirs; ++d) {
      std::string dir = "\\d" + std::to_string(d);
      ASSERT_EQ(bag->directoryIndex(dir.c_str(), dir.size()), static_cast<std::uint32_t>(d));
    }
    std::vector<int> expected(c.dirs, 0);
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      std::string path = "\\d" + std::to_string(c.order[i]) + "\\p" + std::to_string(i) + ".jpg";
      TItem* item = TItem::fromFile(0, path.c_str(), nullptr, dict.get(), bag.get(), written.get());
      ASSERT_NE(item, nullptr);
      ASSERT_TRUE(written->getCan()->append(item));
      ++expected[c.order[i]];
    }
    IStream out;
    out.open(path("uses").c_str(), MODE_ALBUM_CREATE);
    written->write(out);
    out.close();
    written.reset();

    IStream in;
    in.open(path("uses").c_str(), MODE_ALBUM_READ);
    std::unique_ptr<TTab> tab(TTab::read(in, 0, 0, dict.get(), bag.get()));
    ASSERT_NE(tab, nullptr);
    ASSERT_FALSE(in.bad());
    ASSERT_EQ(tab->getCan()->count(), static_cast<int>(c.order.size()));
    for (int d = 0; d < c.dirs; ++d) EXPECT_EQ(bag->uses(d), expected[d]) << "directory " << d;
    for (WNDTHING* e : tab->getCan()->elements()) {
      const auto* picture = static_cast<const TItem*>(e);
      ASSERT_EQ(picture->dict(), dict.get());
      ASSERT_EQ(picture->bag(), bag.get());
      ASSERT_EQ(picture->owner(), tab.get());
    }
    tab.reset();
    for (int d = 0; d < c.dirs; ++d) EXPECT_EQ(bag->uses(d), 0) << "directory " << d;
  }
}

}  // namespace
