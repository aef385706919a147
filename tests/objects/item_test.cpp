// TItem: a picture made from a file, its path, its key, its matching rule and its copies.

#include "vellumoire/objects/item.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/strings.h"
#include "tests/objects/scratch.h"
#include "tests/support/fault_env.h"

using vellumoire::pictureKeyOfContent;
using vellumoire::pictureKeyOfPath;

namespace {

// Follows a picture from creation to destruction: how its path is split and joined again, how its
// key is computed, how searches and path comparisons answer, and what a copy shares with its
// source. Album supplies the dictionary and the directory manager; the picture holds indexes into
// them. The manager is created from the dictionary, so dict must stay declared before bag. Tests
// declare the Album ahead of its pictures, because destroying a picture lowers a use count in the
// manager.
struct Album {
  int ok = 0;
  std::unique_ptr<TStrDict> dict{TStrDict::create(&ok, 0)};
  std::unique_ptr<TBagMngr> bag{TBagMngr::create(nullptr, dict.get())};
  TItem* make(const char* p, const char* caption = nullptr) {
    return TItem::fromFile(0, p, caption, dict.get(), bag.get(), nullptr);
  }
};

std::string pathOf(const TItem& item, int size = PATH_TEXT_SIZE) {
  char buf[PATH_TEXT_SIZE];
  item.getPath(buf, size);
  return buf;
}

class Picture : public ScratchDir {};

TEST_F(Picture, PathIsSplitIntoDirectoryAndName) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"\\pics\\rome.jpg", "\\pics", "rome.jpg"},
      {"\\rome.jpg", "\\", "rome.jpg"},
      {"C:\\rome.jpg", "C:\\", "rome.jpg"},
      {"C:rome.jpg", "C:", "rome.jpg"},
      {"rome.jpg", "", "rome.jpg"},
      {"/home/u/rome.jpg", "/home/u", "rome.jpg"},
      {"\\\\server\\share\\a b.png", "\\\\server\\share", "a b.png"},
  };
  Album a;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<TItem> item(a.make(c.path));
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(a.bag->directory(item->dirIndex()), c.directory);
    char name[PATH_TEXT_SIZE];
    item->getText(name, sizeof name);
    EXPECT_STREQ(name, c.name);
    std::string expected = c.path;
    if (expected[0] == '/') expected = "/home/u\\rome.jpg";  // joined with '\'
    EXPECT_EQ(pathOf(*item), expected);
  }
}

TEST_F(Picture, UnusablePathsAreRefused) {
  Album a;
  std::string tooLong = "\\" + std::string(255, 'n');
  // The second and third paths leave no file name once the directory is split off; the last is 256
  // characters long, a backslash and 255 letters.
  for (const char* p : {"", "\\pics\\", "C:", tooLong.c_str()}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(a.make(p), nullptr);
  }
  EXPECT_EQ(TItem::fromFile(0, nullptr, nullptr, a.dict.get(), a.bag.get(), nullptr), nullptr);
  EXPECT_EQ(TItem::fromFile(0, "\\a.jpg", nullptr, nullptr, a.bag.get(), nullptr), nullptr);
}

TEST_F(Picture, GetPathCutsToTheBuffer) {
  Album a;
  std::unique_ptr<TItem> item(a.make("\\pics\\rome.jpg"));
  // The path has 14 characters, so 15 is the first size that holds it with its terminator. Size 6
  // ends after the directory, \pics, and size 7 after the separator, so the cut is tried on both
  // sides of the join. The returned length is that of the cut text, not of the full path.
  for (int size : {1, 2, 5, 6, 7, 15, 16}) {
    SCOPED_TRACE(size);
    std::string full = "\\pics\\rome.jpg";
    char buf[32];
    std::memset(buf, '#', sizeof buf);
    int length = item->getPath(buf, size);
    std::string expected = full.substr(0, static_cast<std::size_t>(size - 1));
    EXPECT_EQ(length, static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(buf), expected);
    EXPECT_EQ(buf[size], '#');  // nothing written past the buffer
  }
  char untouched = '#';
  // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
  EXPECT_EQ(item->getPath(&untouched, 0), 0);
  EXPECT_EQ(untouched, '#');
}

TEST_F(Picture, KeyIsTheContentChecksumElseThePathChecksum) {
  std::string content(300000, '\0');
  // The bytes run from 0 to 252 over and over, so the content starts with a zero byte and must be
  // handled by its length, not as a terminated string.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 253);
  spit(path("photo.jpg"), content);
  Album a;
  std::unique_ptr<TItem> readable(a.make(path("photo.jpg").c_str()));
  ASSERT_NE(readable, nullptr);
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
  EXPECT_EQ(readable->key(), static_cast<std::uint32_t>(crc));
  EXPECT_EQ(readable->key(), pictureKeyOfContent(content.data(), content.size()));

  // The same content elsewhere is the same picture.
  spit(path("copy.jpg"), content);
  std::unique_ptr<TItem> same(a.make(path("copy.jpg").c_str()));
  EXPECT_EQ(same->key(), readable->key());

  // A missing file is keyed by its upper-cased path: equal without regard to case.
  std::unique_ptr<TItem> missing(a.make("\\gone\\caf\xE9.jpg"));
  std::unique_ptr<TItem> missingUpper(a.make("\\GONE\\CAF\xC9.JPG"));
  EXPECT_EQ(missing->key(), missingUpper->key());
  std::string upper = "\\GONE\\CAF\xC9.JPG";
  // The path key is the same checksum taken over the upper-cased bytes of the path, with \xE9
  // folded to \xC9.
  EXPECT_EQ(missing->key(), pictureKeyOfContent(upper.data(), upper.size()));
  EXPECT_EQ(missing->key(), pictureKeyOfPath("\\gone\\caf\xE9.jpg"));

  // A read failure falls back to the path.
  testing_support::failFileCallAt(1, EIO, testing_support::CALL_READ);
  std::unique_ptr<TItem> unreadable(a.make(path("photo.jpg").c_str()));
  EXPECT_EQ(unreadable->key(), pictureKeyOfPath(path("photo.jpg").c_str()));
}

// The duplicate test's path comparison tells the same pictures as comparing getPath's texts,
// over directories of every joining rule, names alike but for a character, and paths that
// getPath cuts.
TEST_F(Picture, PathTestAgreesWithComparingWholePaths) {
  Album a;
  std::vector<std::unique_ptr<TItem>> pictures;
  for (const char* p : {"\\pics\\rome.jpg", "\\pics\\Rome.jpg", "\\pics\\rome.jpe", "\\pics\\rome.jpgx",
                        "\\pic\\rome.jpg", "\\pics\\x\\rome.jpg", "\\rome.jpg", "C:\\rome.jpg",
                        "C:rome.jpg", "rome.jpg", "/home/u/rome.jpg", "\\long\\IMG_0001.JPG",
                        "\\long\\IMG_0001.JPEG", "\\long\\IMG_0002.JPG"})
    pictures.emplace_back(a.make(p));
  // Directories so long that getPath cuts the paths joined to them.
  std::string longDir = "\\" + std::string(250, 'd');
  // Pictures hold a directory index, so rewriting the one entry \long moves all three of its
  // pictures. Their paths now come to 251 characters of directory, a separator and at least 12 of
  // name: 264 or more.
  ASSERT_GE(a.bag->resetPaths("\\long", longDir.c_str()), 0);
  std::vector<std::string> probes;
  for (const auto& p : pictures) {
    ASSERT_NE(p, nullptr);
    std::string own = pathOf(*p);
    // Each path is tried as it is, one character short and one too long. For a cut path these
    // probes fall right around the cut, where comparing directory and name separately could differ
    // from comparing the whole text.
    probes.push_back(own);
    probes.push_back(own.substr(0, own.size() - 1));
    probes.push_back(own + "g");
  }
  probes.push_back("");
  probes.push_back("/home/u/rome.jpg");  // as given, not as joined
  for (const std::string& probe : probes) {
    TItem::PathTest same(probe.c_str());
    for (const auto& p : pictures) {
      SCOPED_TRACE(probe + " against " + pathOf(*p));
      EXPECT_EQ(same.matches(*p), platform::lstrcmp(probe.c_str(), pathOf(*p).c_str()) == 0);
    }
  }
}

TEST_F(Picture, MatchesIsASubstringOfPathOrCaptionWithoutRegardToCase) {
  Album a;
  std::unique_ptr<TItem> item(a.make("\\Pics\\Caf\xE9.jpg", "Summer in Rome"));
  // The text pics\c spans the join of directory and name, so the search has to see the joined
  // path; "summer in" is found only in the caption. "jpg " and "Summer in Rome!" each run one
  // character past the end of a text and must fail.
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"", 1},           {"pics\\c", 1},        {"CAF\xC9", 1},   {"rome", 1},
      {"summer in", 1},  {"\\pics\\caf\xe9.jpg", 1}, {"winter", 0}, {"jpg ", 0},
      {"Summer in Rome!", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(item->matches(c.text), c.expected);
  }
  EXPECT_EQ(item->matches(nullptr), 1);
}

TEST_F(Picture, CaptionCanBeSetAndCleared) {
  Album a;
  std::unique_ptr<TItem> item(a.make("\\a.jpg", "first"));
  char buf[PATH_TEXT_SIZE];
  item->getCaption(buf, sizeof buf);
  EXPECT_STREQ(buf, "first");
  EXPECT_EQ(item->setCaption("second"), 1);
  item->getCaption(buf, sizeof buf);
  EXPECT_STREQ(buf, "second");
  EXPECT_EQ(item->setCaption(nullptr), 1);
  EXPECT_EQ(item->captionIndex(), NO_TEXT);
  item->getCaption(buf, sizeof buf);
  EXPECT_STREQ(buf, "");
}

TEST_F(Picture, CopyIntoAnotherAlbumCarriesTextsAndKey) {
  Album from, to;
  // Takes the first index in the target dictionary, so the copied name gets a different number
  // there than in the source. Without it the two indexes could coincide and the comparison of
  // nameIndex below would fail.
  to.dict->add("something else first");
  std::unique_ptr<TItem> original(from.make("\\pics\\rome.jpg", "Colosseum"));
  original->select(0);
  std::unique_ptr<TTab> tab(TTab::create(0, "T", to.dict.get(), to.bag.get()));
  std::unique_ptr<TItem> copy(TItem::copy(0, *original, to.dict.get(), to.bag.get(), tab.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->dict(), to.dict.get());
  EXPECT_EQ(copy->owner(), tab.get());
  EXPECT_EQ(pathOf(*copy), "\\pics\\rome.jpg");
  char caption[PATH_TEXT_SIZE];
  copy->getCaption(caption, sizeof caption);
  EXPECT_STREQ(caption, "Colosseum");
  EXPECT_EQ(copy->key(), original->key());
  EXPECT_EQ(copy->flags, original->flags);
  EXPECT_NE(copy->nameIndex(), original->nameIndex());  // its own dictionary's index
  EXPECT_EQ(to.bag->uses(copy->dirIndex()), 1);
  copy.reset();
  // Destroying the copy gives back its claim on the directory entry, counted as 1 just before.
  EXPECT_EQ(to.bag->uses(0), 0);
  // Within one album the copy shares the texts.
  std::unique_ptr<TItem> twin(TItem::copy(0, *original, from.dict.get(), from.bag.get(), nullptr));
  EXPECT_EQ(twin->nameIndex(), original->nameIndex());
  // The two texts are the name and the caption; the directory is kept by the manager, and the twin
  // added nothing.
  EXPECT_EQ(from.dict->size(), 2u);
}

// A picture destroyed while its tab still holds it leaves the tab: no dangling element.
TEST_F(Picture, DestroyedPictureLeavesItsTab) {
  Album a;
  std::unique_ptr<TTab> tab(TTab::create(0, "T", a.dict.get(), a.bag.get()));
  TItem* item = TItem::fromFile(0, "\\x.jpg", nullptr, a.dict.get(), a.bag.get(), tab.get());
  tab->getCan()->append(item);
  tab->setSelItem(item);
  // The tab refers to the picture twice, in its container and as its selection, and the delete has
  // to clear both. The picture can reach the tab because it was passed as the owner on creation.
  delete item;
  EXPECT_EQ(tab->getCan()->count(), 0);
  EXPECT_EQ(tab->getSelItem(), nullptr);
}

}  // namespace
