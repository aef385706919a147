// The merge against a plain reference on many random albums. The reference walks the target
// tab's earlier pictures for every source picture (quadratic) and reads whole files where
// keys are equal and paths are not; the library finds them in a key set. Both must leave the
// same album, return the same result and tell the meter the same things, with repeated keys
// in the source, matched and unmatched tabs, names in other letter case, keys that collide
// on purpose (different files of one checksum, copies of one file, a file gone), a cancel at
// every poll of the meter and the allocation failing at every allocation.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <random>

#include "frame/library.h"
#include "outside/platform/cursor.h"
#include "vellumoire/platform/strings.h"
#include "resources/texts.h"
#include "tests/merge/album_fixture.h"
#include "tests/support/fail_each.h"
#include "tests/support/crc_forge.h"
#include "vellumoire/platform/files.h"

using platform::AnsiUpper;
using platform::ansiUpperChar;
using platform::HCURSOR;
using platform::IDC_WAIT;
using platform::LoadCursor;
using platform::lstrcmp;
using platform::SetCursor;

namespace {

using testing_support::AlbumBuilder;

using fixture::RecordingMeter;

bool failed(TAlbum& album) { return album.strDict == nullptr || album.strDict->failed() != 0; }

// --- The plain reference ------------------------------------------------------------------

TTab* plainTabMatch(TAlbum& album, TTab* tab) {
  char wanted[80];
  tab->getName(wanted, 80);
  AnsiUpper(wanted);
  CAN* tabs = album.group->getCan();
  if (tabs == nullptr) return nullptr;
  char name[80];
  for (WNDTHING* t = tabs->first(); t != nullptr; t = tabs->next()) {
    t->getName(name, 80);
    AnsiUpper(name);
    if (lstrcmp(wanted, name) == 0) return static_cast<TTab*>(t);
  }
  return nullptr;
}

// The path in upper case, into a buffer of the caller's: the reference allocates no more
// than the library does where no file is read (the allocation-failure test counts them).
void upperPath(const TItem& picture, char (&path)[PATH_TEXT_SIZE]) {
  picture.getPath(path, sizeof path);
  AnsiUpper(path);
}

// A file's whole content, or nothing when it cannot be read.
std::optional<std::string> contentOf(const TItem& picture) {
  char path[PATH_TEXT_SIZE];
  picture.getPath(path, sizeof path);
  std::ifstream in(platform::hostPath(path), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two pictures of one key are the same unless both files can be read and differ, or the
// paths are equal (letter case aside).
bool plainSamePicture(const TItem& held, const TItem& incoming) {
  char a[PATH_TEXT_SIZE], b[PATH_TEXT_SIZE];
  upperPath(held, a);
  upperPath(incoming, b);
  if (std::strcmp(a, b) == 0) return true;
  std::optional<std::string> heldBytes = contentOf(held), incomingBytes = contentOf(incoming);
  return !heldBytes || !incomingBytes || *heldBytes == *incomingBytes;
}

int plainMergeTab(TAlbum& album, CAN* target, CAN* source, TTab* tab, TMetrDlg* meter) {
  HCURSOR previous = 0;
  if (meter == nullptr) previous = SetCursor(LoadCursor(0, IDC_WAIT));
  int n = target->count();
  if (n > 0) {
    // Stands where the library allocates its key set, so that the Nth allocation is the same
    // one in both; the library walks like this when that allocation fails.
    char* placeholder = new (std::nothrow) char[1];
    delete[] placeholder;
  }
  for (WNDTHING* p = source->first(); p != nullptr && !failed(album); p = source->next()) {
    std::uint32_t key = static_cast<TItem*>(p)->key();
    bool found = false;
    int compared = 0;
    for (WNDTHING* q = target->first(); q != nullptr && compared < n; q = target->next()) {
      if (failed(album)) break;  // ended by the dictionary: nothing found
      ++compared;
      if (static_cast<TItem*>(q)->key() == key &&
          plainSamePicture(*static_cast<TItem*>(q), *static_cast<TItem*>(p))) {
        found = true;
        break;
      }
    }
    if (found) continue;
    TItem* copy = TItem::copy(album.hWnd, *static_cast<TItem*>(p), album.strDict, album.bagMngr, tab);
    // A copy that cannot be made, or not be placed, means memory ran out: the dictionary
    // records it and the loop stops.
    if (copy == nullptr) {
      album.strDict->markFailed();
      continue;
    }
    if (target->append(copy) == 0) {
      delete copy;
      album.strDict->markFailed();
      continue;
    }
    copy->deselect();
  }
  if (meter == nullptr) SetCursor(previous);
  return failed(album) ? 0 : 1;
}

int plainMerge(TAlbum& album, TAlbum& other, unsigned hwnd, TMetrDlg* meter, int insertFlag) {
  if (meter != nullptr) {
    meter->setTotal(other.getNumberImages());
    meter->setText(loadText(TXT_MERGING_PICTURES));
  }
  CAN* copy = CAN::copyTabs(*other.getCurrentTabCan(), hwnd, album.strDict, album.bagMngr,
                            nullptr, meter, 48);
  auto release = [&](int from) {
    for (int i = from; i < copy->count(); ++i) delete copy->at(i);
    delete copy;
  };
  if (failed(album)) {
    if (copy != nullptr) release(0);
    return 0;
  }
  int cancelled = 0;
  if (meter != nullptr) {
    meter->finish();
    cancelled = meter->cancelled();
  }
  if (copy == nullptr) return failed(album) ? 0 : 1;
  if (cancelled != 0) {
    release(0);
    return failed(album) ? 0 : 1;
  }
  if (meter != nullptr) {
    meter->setTotal(other.getCurrentTabCan()->count());
    meter->setText(loadText(TXT_ADDING_TABS));
  }
  int reached = 0;
  for (WNDTHING* e = copy->first(); e != nullptr && !failed(album); e = copy->next()) {
    TTab* t = static_cast<TTab*>(e);
    if (meter != nullptr) {
      cancelled = meter->cancelled();
      if (cancelled != 0) break;
      meter->step(1);
    }
    ++reached;
    TTab* m = plainTabMatch(album, t);
    if (m != nullptr) {
      plainMergeTab(album, m->getCan(), t->getCan(), m, meter);
      delete t;
      continue;
    }
    bool kept;
    if (insertFlag != 0) {
      kept = album.group->insert(t, nullptr, 0, nullptr) != 0;
      if (kept) t->deselect();
      else album.strDict->markFailed();
    } else {
      kept = album.addNewTab(t, meter, 1) != 0;
      char name[128];
      t->getName(name, 128);
      if (!kept && album.group->isDupCategory(name) == 0) album.strDict->markFailed();
    }
    if (t->getSelItem() != nullptr) t->getSelItem()->deselect();
    if (!kept) delete t;
  }
  release(reached);
  if (meter != nullptr && cancelled == 0) meter->finish();
  return failed(album) ? 0 : 1;
}

// --- Random albums ------------------------------------------------------------------------

// Category names that meet in other letter case, accented ones included (Windows-1252).
const char* const NAMES[] = {"Travel", "TRAVEL", "travel", "Beach", "BEACH", "Snow",
                             "Family", "\xC9t\xE9", "\xC9T\xC9", "\xE9t\xE9"};
// Picture paths: few, so that keys repeat, in the source and between the albums.
const char* const PATHS[] = {"\\nowhere\\trip\\img_0001.jpg", "\\nowhere\\trip\\img_0002.jpg",
                             "\\nowhere\\trip\\img_0003.jpg", "\\nowhere\\beach\\sun.png",
                             "\\nowhere\\beach\\sea.png",     "\\nowhere\\snow\\ski.gif",
                             "\\nowhere\\snow\\hut.bmp",      "\\nowhere\\home\\cat.jpg",
                             "\\nowhere\\home\\dog.jpg",      "\\nowhere\\home\\tree.jpg"};

std::string randomCase(std::mt19937& rng, std::string text) {
  if (rng() % 3 == 0) {
    for (char& c : text)
      if (rng() % 2 == 0) c = static_cast<char>(ansiUpperChar(static_cast<unsigned char>(c)));
  }
  return text;
}

testing_support::AlbumShape randomSpec(std::mt19937& rng, int maxTabs, int maxPictures,
                              const std::vector<std::string>& paths = {std::begin(PATHS),
                                                                       std::end(PATHS)}) {
  testing_support::AlbumShape shape;
  int tabs = static_cast<int>(rng() % (maxTabs + 1));
  for (int t = 0; t < tabs; ++t) {
    testing_support::TabShape tab{NAMES[rng() % std::size(NAMES)], {}};
    int pictures = static_cast<int>(rng() % (maxPictures + 1));
    for (int p = 0; p < pictures; ++p)
      tab.pictures.push_back({randomCase(rng, paths[rng() % paths.size()]),
                              rng() % 4 == 0 ? "caption " + std::to_string(p) : ""});
    shape.push_back(tab);
  }
  return shape;
}

// Marks a random tab selected and gives random tabs a selected picture, as a read file may.
void randomSelection(std::mt19937& rng, TAlbum& album) {
  CAN* tabs = album.getCurrentTabCan();
  for (int i = 0; i < tabs->count(); ++i) {
    TTab* tab = static_cast<TTab*>(tabs->at(i));
    if (rng() % 4 == 0) tab->select(0);
    if (tab->getCan()->count() > 0 && rng() % 3 == 0)
      tab->setSelItem(static_cast<TItem*>(tab->getCan()->at(0)));
  }
}

struct Outcome {
  int result;
  bool failed;
  int dirty;
  std::vector<fixture::TabView> album;
  std::vector<RecordingMeter::Event> meter;
};

// The merge, with the failure of `failing` armed around it when it is given.
Outcome run(TAlbum& prototype, TAlbum& source, long cancelAt, int insertFlag, bool withMeter,
            bool plain, testing_support::FailureRun* failing = nullptr) {
  std::unique_ptr<TAlbum> target = fixture::cloneAlbum(prototype);
  RecordingMeter meter(cancelAt);
  TMetrDlg* m = withMeter ? &meter : nullptr;
  int result;
  if (failing != nullptr) failing->arm();
  result = plain ? plainMerge(*target, source, 7, m, insertFlag)
                 : target->merge(&source, 7, m, insertFlag);
  if (failing != nullptr) failing->disarm();
  return {result, failed(*target), target->dirty, fixture::snapshot(*target), meter.events()};
}

void expectSame(const Outcome& reference, const Outcome& library, const std::string& where) {
  EXPECT_EQ(library.result, reference.result) << where;
  EXPECT_EQ(library.failed, reference.failed) << where;
  EXPECT_EQ(library.dirty, reference.dirty) << where;
  EXPECT_EQ(library.album, reference.album) << where;
  EXPECT_TRUE(library.meter == reference.meter) << where << ": the meter was told otherwise";
}

// Both insert flags, with a cancel at each poll of the meter and none; the meter is polled
// while the tabs are copied, once after the copy and once before each tab. withoutMeter: the
// same once more without a meter.
void expectSameAtEveryPoll(TAlbum& prototype, TAlbum& source, int seed, bool withoutMeter) {
  const long polls = 2 * source.getCurrentTabCan()->count() + 1;
  for (int insertFlag : {1, 0}) {
    for (long cancelAt = 0; cancelAt <= polls; ++cancelAt) {
      std::string where = "seed " + std::to_string(seed) + ", insert flag " +
                          std::to_string(insertFlag) + ", cancel at poll " + std::to_string(cancelAt);
      expectSame(run(prototype, source, cancelAt, insertFlag, true, true),
                 run(prototype, source, cancelAt, insertFlag, true, false), where);
    }
    if (withoutMeter)
      expectSame(run(prototype, source, 0, insertFlag, false, true),
                 run(prototype, source, 0, insertFlag, false, false),
                 "seed " + std::to_string(seed) + " without a meter");
  }
}

TEST(MergeDifferential, ThousandRandomAlbumsWithCancelAtEveryPoll) {
  constexpr int ALBUMS = 1000;
  for (int seed = 1; seed <= ALBUMS; ++seed) {
    std::mt19937 rng(seed);
    std::unique_ptr<TAlbum> prototype = AlbumBuilder(randomSpec(rng, 5, 7)).inMemory();
    std::unique_ptr<TAlbum> source = AlbumBuilder(randomSpec(rng, 5, 7)).inMemory();
    randomSelection(rng, *prototype);
    randomSelection(rng, *source);
    const std::vector<fixture::TabView> sourceBefore = fixture::snapshot(*source);
    expectSameAtEveryPoll(*prototype, *source, seed, true);
    ASSERT_EQ(fixture::snapshot(*source), sourceBefore) << "seed " << seed << ": the source changed";
    if (HasFailure()) break;  // one seed's report is enough to go on
  }
}

// Picture files whose keys collide: two contents of one checksum (and a third), copies of
// them under other names, and one that is gone by the time of the merge; with a few paths
// that name no file.
TEST(MergeDifferential, KeysThatCollideOnPurpose) {
  fixture::TempDir dir;
  const std::string sea = "the sea at noon", beach = "the beach at dawn";
  const std::uint32_t seaKey = testing_support::crcOf(sea);
  struct File {
    const char* name;
    std::string bytes;
  } const files[] = {
      {"sea.jpg", sea},
      {"snow.jpg", testing_support::withKey("snow on the hut", seaKey)},
      {"hut.jpg", testing_support::withKey("the hut in winter", seaKey)},
      {"sea copy.jpg", sea},
      {"beach.jpg", beach},
      {"dunes.jpg", testing_support::withKey("dunes", testing_support::crcOf(beach))},
      {"beach copy.jpg", beach},
      {"gone.jpg", testing_support::withKey("a picture deleted since", seaKey)},
  };
  std::vector<std::string> pool = {"\\nowhere\\trip\\img_0001.jpg", "\\nowhere\\home\\cat.jpg"};
  for (const File& f : files) pool.push_back(dir.album(f.name));
  auto writeFiles = [&] {
    for (const File& f : files) std::ofstream(dir.host(f.name), std::ios::binary) << f.bytes;
  };
  constexpr int ALBUMS = 100;
  for (int seed = 1; seed <= ALBUMS; ++seed) {
    std::mt19937 rng(9000 + seed);
    writeFiles();  // every picture keyed by its file's content
    std::unique_ptr<TAlbum> prototype = AlbumBuilder(randomSpec(rng, 3, 6, pool)).inMemory();
    std::unique_ptr<TAlbum> source = AlbumBuilder(randomSpec(rng, 3, 6, pool)).inMemory();
    std::filesystem::remove(dir.host("gone.jpg"));
    randomSelection(rng, *prototype);
    randomSelection(rng, *source);
    expectSameAtEveryPoll(*prototype, *source, seed, false);
    if (HasFailure()) break;
  }
}

// A failure of the Nth allocation, for every N a merge makes: the dictionary's failure state
// stops both at the same point.
TEST(MergeDifferential, AllocationFailureAtEveryAllocation) {
  constexpr int ALBUMS = 40;
  for (int seed = 1; seed <= ALBUMS; ++seed) {
    std::mt19937 rng(5000 + seed);
    std::unique_ptr<TAlbum> prototype = AlbumBuilder(randomSpec(rng, 4, 6)).inMemory();
    std::unique_ptr<TAlbum> source = AlbumBuilder(randomSpec(rng, 4, 6)).inMemory();
    testing_support::walkEachFailure(
        testing_support::Failing::allocation(), [&](testing_support::FailureRun& attempt) {
          Outcome reference = run(*prototype, *source, 0, 1, true, true, &attempt);
          bool reached = testing_support::allocationFailureHit();
          Outcome library = run(*prototype, *source, 0, 1, true, false, &attempt);
          EXPECT_EQ(testing_support::allocationFailureHit(), reached);
          expectSame(reference, library,
                     "seed " + std::to_string(seed) + ", allocation " +
                         std::to_string(attempt.nth()) + " failing");
        });
    if (HasFailure()) break;
  }
}

}  // namespace
