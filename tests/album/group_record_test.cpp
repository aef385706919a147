// The tab group record: written with TGroup::write and read back with the stream
// constructor, between the picture-file manager's section and the dictionary's, as in the
// album file. A damaged record never crashes the reader, overruns the name, or passes for a
// sound one unnoticed.

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "vellumoire/group.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "tests/albumfile/fixture.h"
#include "tests/support/album_builder.h"

using platform::MODE_ALBUM_CREATE;
using platform::MODE_ALBUM_READ;

namespace {

using albumtest::readBytes;
using albumtest::TempDir;
using albumtest::writeBytes;

using testing_support::AlbumBuilder;
using testing_support::AlbumShape;

// A group, its manager and dictionary, built in memory or read from a file.
struct Parts {
  TStrDict* dict = nullptr;
  TBagMngr* bag = nullptr;
  TGroup* group = nullptr;
  ~Parts() {
    delete group;
    delete bag;
    delete dict;
  }
};

void build(Parts& p, const AlbumShape& tabs, const char* groupName = "Arrangements") {
  int ok = 0;
  p.dict = TStrDict::create(&ok, 0);
  ASSERT_TRUE(p.dict != nullptr && ok);
  p.bag = TBagMngr::create(nullptr, p.dict);
  ASSERT_NE(p.bag, nullptr);
  p.group = new (std::nothrow) TGroup(groupName, -3, nullptr, 0);
  ASSERT_NE(p.group, nullptr);
  for (TTab* tab : AlbumBuilder(tabs).makeTabs(0, p.dict, p.bag))
    ASSERT_EQ(p.group->insert(tab, nullptr, 0, nullptr), 1);
}

// Manager section, group record, dictionary section. Returns the group's write result.
int writeFile(Parts& p, const std::string& libName) {
  IStream out;
  out.open(libName.c_str(), MODE_ALBUM_CREATE);
  EXPECT_FALSE(out.openFailed());
  EXPECT_TRUE(p.bag->write(out));
  int result = p.group->write(out);
  long position = 0;
  EXPECT_TRUE(p.dict->write(out, &position));
  out.close();
  return result;
}

// Reads the three sections back; true when the stream came through sound.
bool readFile(Parts& p, const std::string& libName, unsigned hWnd = 9) {
  IStream in;
  in.open(libName.c_str(), MODE_ALBUM_READ);
  if (in.openFailed()) return false;
  int ok = 0;
  p.dict = TStrDict::create(&ok, 0);
  if (p.dict == nullptr) return false;
  p.bag = TBagMngr::read(in, nullptr, p.dict);
  if (p.bag == nullptr) return false;
  p.group = new (std::nothrow) TGroup(in, hWnd, 0, p.dict, p.bag);
  if (p.group == nullptr) return false;
  if (!in.bad()) p.dict->read(in);
  bool sound = !in.bad();
  // Every picture's texts are looked at while the file is open, as an album would.
  CAN* tabs = p.group->getCan();
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
    TTab* t = static_cast<TTab*>(tabs->at(i));
    for (int j = 0; t->getCan() != nullptr && j < t->getCan()->count(); ++j) {
      char buf[PATH_TEXT_SIZE];
      static_cast<TItem*>(t->getCan()->at(j))->getPath(buf, sizeof buf);
      static_cast<TItem*>(t->getCan()->at(j))->getCaption(buf, sizeof buf);
    }
  }
  return sound;
}

const AlbumShape kTrip = {
    {"Beach", {{"\\pics\\b1.jpg", "Sand"}, {"\\pics\\b2.jpg", ""}}, false, 1},
    {"Travel", {{"\\pics\\t1.jpg", "Train"}}, true},
    {"Empty", {}},
    {"Snow", {{"\\pics\\s1.jpg", "Ski"}}, false, 0},
};

std::string textOf(TItem* item, bool caption) {
  char buf[PATH_TEXT_SIZE];
  if (caption) item->getCaption(buf, sizeof buf);
  else item->getPath(buf, sizeof buf);
  return buf;
}

TEST(GroupRecord, AGroupReadBackHasTheSameTabsPicturesAndSelection) {
  TempDir dir;
  Parts written;
  build(written, kTrip);
  ASSERT_EQ(writeFile(written, dir.lib("group.rec")), 0);
  Parts read;
  ASSERT_TRUE(readFile(read, dir.lib("group.rec")));

  EXPECT_STREQ(read.group->groupName(), "Arrangements");
  EXPECT_EQ(read.group->getUserValue(), -3);
  CAN* a = written.group->getCan();
  CAN* b = read.group->getCan();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->count(), a->count());
  for (int i = 0; i < a->count(); ++i) {
    TTab* ta = static_cast<TTab*>(a->at(i));
    TTab* tb = static_cast<TTab*>(b->at(i));
    char na[100], nb[100];
    ta->getName(na, sizeof na);
    tb->getName(nb, sizeof nb);
    EXPECT_STREQ(na, nb);
    EXPECT_EQ(ta->flags & WF_SELECTED, tb->flags & WF_SELECTED) << na;
    ASSERT_EQ(tb->getCan()->count(), ta->getCan()->count()) << na;
    for (int j = 0; j < ta->getCan()->count(); ++j) {
      TItem* pa = static_cast<TItem*>(ta->getCan()->at(j));
      TItem* pb = static_cast<TItem*>(tb->getCan()->at(j));
      EXPECT_EQ(textOf(pa, false), textOf(pb, false));
      EXPECT_EQ(textOf(pa, true), textOf(pb, true));
      EXPECT_EQ(pa->key(), pb->key());
      EXPECT_EQ(pb->owner(), tb);
    }
    EXPECT_EQ(ta->getSelItem() == nullptr, tb->getSelItem() == nullptr) << na;
  }
  // The marked tab is Travel; the selected picture is the first tab's (Beach's b2), whichever
  // tab is marked.
  EXPECT_EQ(read.group->getSelTab(), b->at(1));
  ASSERT_NE(read.group->getSelItem(), nullptr);
  EXPECT_EQ(textOf(read.group->getSelItem(), false), "\\pics\\b2.jpg");
  EXPECT_EQ(read.group->getSelItem()->owner(), b->at(0));
}

TEST(GroupRecord, TheLastMarkedTabIsTheSelectedOneAndNoneWhenNoneIsMarked) {
  struct Case {
    std::vector<bool> marks;
    int selected;  // -1: none
  } cases[] = {{{false, false, false, false}, -1}, {{false, true, false, true}, 3},
               {{true, false, false, false}, 0}};
  for (const Case& c : cases) {
    TempDir dir;
    AlbumShape tabs;
    const char* names[] = {"One", "Two", "Three", "Four"};
    for (int i = 0; i < 4; ++i) tabs.push_back({names[i], {}, c.marks[i]});
    Parts written;
    build(written, tabs);
    ASSERT_EQ(writeFile(written, dir.lib("g.rec")), 0);
    Parts read;
    ASSERT_TRUE(readFile(read, dir.lib("g.rec")));
    WNDTHING* expected = c.selected < 0 ? nullptr : read.group->getCan()->at(c.selected);
    EXPECT_EQ(read.group->getSelTab(), expected) << c.selected;
    EXPECT_EQ(read.group->getSelItem(), nullptr);
  }
}

// The group record alone, for the layout tests: manager section and dictionary around it.
std::string groupBytes(Parts& p, TempDir& dir) {
  IStream out;
  out.open(dir.lib("alone.rec").c_str(), MODE_ALBUM_CREATE);
  EXPECT_EQ(p.group->write(out), 0);
  out.close();
  return readBytes(dir.host("alone.rec"));
}

TEST(GroupRecord, TheNameIsWrittenWithItsLengthAndTerminator) {
  TempDir dir;
  Parts p;
  build(p, {});
  std::string bytes = groupBytes(p, dir);
  // After the base part: the length word 13, "Arrangements" and its NUL, the user value.
  std::string name("\x0d\x00" "Arrangements\x00" "\xfd\xff", 17);
  std::size_t at = bytes.find(name);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(bytes.find(name, at + 1), std::string::npos);
}

TEST(GroupRecord, ANameLengthOverTheFieldFailsTheRead) {
  TempDir dir;
  Parts p;
  build(p, kTrip);
  ASSERT_EQ(writeFile(p, dir.lib("g.rec")), 0);
  std::string bytes = readBytes(dir.host("g.rec"));
  std::size_t at = bytes.find(std::string("\x0d\x00" "Arrangements", 14));
  ASSERT_NE(at, std::string::npos);
  for (int length : {21, 0x100, 0xFFFF}) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(length & 0xFF);
    damaged[at + 1] = static_cast<char>(length >> 8);
    writeBytes(dir.host("bad.rec"), damaged);
    Parts read;
    EXPECT_FALSE(readFile(read, dir.lib("bad.rec"))) << length;
    if (read.group != nullptr) {
      EXPECT_EQ(read.group->getCan(), nullptr);
    }
  }
}

TEST(GroupRecord, WritingOnAFailedStreamWritesNothing) {
  TempDir dir;
  Parts p;
  build(p, kTrip);
  IStream out;
  out.open(dir.lib("failed.rec").c_str(), MODE_ALBUM_CREATE);
  out.fail();
  EXPECT_NE(p.group->write(out), 0);
  out.clear();
  out.close();
  EXPECT_EQ(readBytes(dir.host("failed.rec")).size(), 0u);
}

// Every cut and every single-byte change of a small written group: the reader ends, frees
// what it made (the sanitizer build checks), never writes past the name, and a cut file never
// passes for sound.
TEST(GroupRecord, TheReaderSurvivesEveryTruncationAndEveryByteChange) {
  TempDir dir;
  Parts p;
  build(p, AlbumBuilder().tab("Beach").marked().picture("\\p\\b.jpg", "Sand").selected().tab("Snow").shape());
  ASSERT_EQ(writeFile(p, dir.lib("small.rec")), 0);
  const std::string bytes = readBytes(dir.host("small.rec"));
  ASSERT_GT(bytes.size(), 20u);
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    writeBytes(dir.host("cut.rec"), bytes.substr(0, length));
    Parts read;
    EXPECT_FALSE(readFile(read, dir.lib("cut.rec"))) << "cut at " << length;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (int value = 0; value < 256; ++value) {
      if (static_cast<unsigned char>(bytes[at]) == value) continue;
      std::string changed = bytes;
      changed[at] = static_cast<char>(value);
      writeBytes(dir.host("changed.rec"), changed);
      Parts read;
      readFile(read, dir.lib("changed.rec"));
      if (read.group != nullptr) {
        EXPECT_LE(std::string(read.group->groupName()).size(), 19u);
      }
    }
  }
}

}  // namespace
