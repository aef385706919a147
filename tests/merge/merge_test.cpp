// Merging one album into another: tab matching by category name, the pictures a matched tab
// gains, unmatched tabs, the insert flag, the meter and its cancel, and a failed dictionary.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "vellumoire/group.h"
#include "frame/library.h"
#include "vellumoire/objects/tocitem.h"
#include "resources/texts.h"
#include "tests/merge/album_fixture.h"
#include "tests/support/crc_forge.h"

using vellumoire::pictureKeyOfPath;

namespace {

using testing_support::AlbumBuilder;
using testing_support::AlbumShape;
using fixture::RecordingMeter;

// Expected results are written as keys made from these paths, so the three must give three
// different keys.
const std::string A = "\\nowhere\\a.jpg";
const std::string B = "\\nowhere\\b.jpg";
const std::string C = "\\nowhere\\c.jpg";
const std::string B_OTHER_CASE = "\\NOWHERE\\B.JPG";  // the same key as B

// Tab names with the keys of their pictures, in album order.
using Keys = std::vector<std::pair<std::string, std::vector<std::uint32_t>>>;

// Flattens the snapshot to tab names and picture keys. Order and duplicates survive, so a
// comparison with Keys catches a misplaced or doubled picture, but not a changed picture text or
// owner; those need the snapshot itself.
Keys keysOf(const TAlbum& album) {
  Keys keys;
  for (const fixture::TabView& tab : fixture::snapshot(album)) {
    std::vector<std::uint32_t> k;
    for (const fixture::PictureView& p : tab.pictures) k.push_back(p.key);
    keys.push_back({tab.name, k});
  }
  return keys;
}

// Takes the key from the same function the library exports, so no expectation holds a literal key
// number.
std::uint32_t key(const std::string& path) { return pictureKeyOfPath(path.c_str()); }

// Compares pointers, not names: in the row with "snow" and "Snow" both tabs would satisfy a
// comparison by name without regard to case, and only the pointer shows that index 0 was returned.
TEST(TabMatch, ByCategoryNameWithoutRegardToCase) {
  struct Case {
    const char* what;
    std::vector<std::string> tabs;
    std::string probe;
    int expected;  // index of the matching tab, -1 for none
  } cases[] = {
      {"same letters, other case", {"Beach", "Travel"}, "TRAVEL", 1},
      {"accented letters fold too", {"\xC9t\xE9"}, "\xE9T\xC9", 0},
      {"a longer name is another", {"Travel"}, "Travels", -1},
      {"the first of two equal names", {"snow", "Snow"}, "SNOW", 0},
      {"an empty group", {}, "Travel", -1},
  };
  for (const Case& c : cases) {
    AlbumShape shape;
    for (const std::string& name : c.tabs) shape.push_back({name, {}});
    std::unique_ptr<TAlbum> album = AlbumBuilder(shape).inMemory();
    // The probe belongs to a second album, so a match can come only from its name and not from
    // being the same object.
    std::unique_ptr<TAlbum> other = AlbumBuilder({{c.probe, {}}}).inMemory();
    TTab* probe = static_cast<TTab*>(other->getCurrentTabCan()->at(0));
    TTab* expected = c.expected < 0 ? nullptr : static_cast<TTab*>(album->getCurrentTabCan()->at(c.expected));
    EXPECT_EQ(album->tabMatch(probe), expected) << c.what;
  }
}

// Rows are merged in source order into a target that grows. With an empty target, "Travel" is
// taken whole and "TRAVEL" then joins it, adding only B because A is there by now. Within one
// source tab it is different: B and B_OTHER_CASE share a key, yet both arrive, because a picture
// is weighed against what the tab held before that source tab, not against its own neighbours.
TEST(Merge, PicturesOfMatchedAndUnmatchedTabs) {
  struct Case {
    const char* what;
    AlbumShape target, source;
    Keys expected;
  } cases[] = {
      {"a tab in other letter case is the same tab, and keeps its name",
       {{"Travel", {{A, ""}}}}, {{"TRAVEL", {{B, ""}}}}, {{"Travel", {key(A), key(B)}}}},
      {"a picture already there is not copied; the one there stays",
       {{"Travel", {{A, ""}, {B, ""}}}}, {{"travel", {{B_OTHER_CASE, ""}, {C, ""}}}},
       {{"Travel", {key(A), key(B), key(C)}}}},
      {"two source pictures with one key, new to the tab, are both copied",
       {{"Travel", {{A, ""}}}}, {{"Travel", {{B, ""}, {B_OTHER_CASE, ""}}}},
       {{"Travel", {key(A), key(B), key(B)}}}},
      {"an empty matched tab takes every picture in the source order",
       {{"Travel", {}}}, {{"Travel", {{C, ""}, {A, ""}, {B, ""}}}},
       {{"Travel", {key(C), key(A), key(B)}}}},
      {"a tab without a match is taken whole; keys in other tabs do not count",
       {{"Travel", {{A, ""}}}}, {{"Beach", {{A, ""}, {B, ""}}}},
       {{"Travel", {key(A)}}, {"Beach", {key(A), key(B)}}}},
      {"source tabs that match each other: the second joins the first",
       {}, {{"Travel", {{A, ""}}}, {"TRAVEL", {{A, ""}, {B, ""}}}},
       {{"Travel", {key(A), key(B)}}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TAlbum> album = AlbumBuilder(c.target).inMemory();
    std::unique_ptr<TAlbum> other = AlbumBuilder(c.source).inMemory();
    EXPECT_EQ(album->merge(other.get(), 0, nullptr, 1), 1) << c.what;
    EXPECT_EQ(keysOf(*album), c.expected) << c.what;
    // A copied picture must name the target tab as its owner; a copy that kept its link to the
    // source tab would have the right key and still fail here.
    for (const fixture::TabView& tab : fixture::snapshot(*album))
      for (const fixture::PictureView& p : tab.pictures) EXPECT_TRUE(p.ownedByItsTab) << c.what;
  }
}

// The source is arranged to tempt a change: its tabs come in the opposite order, C appears twice,
// and its B carries the text "x" where the held one has none. Comparing whole snapshots also
// covers what keysOf drops.
TEST(Merge, NothingNewChangesNothing) {
  std::unique_ptr<TAlbum> album =
      AlbumBuilder({{"Travel", {{A, "first"}, {B, ""}}}, {"Beach", {{C, ""}}}}).inMemory();
  std::unique_ptr<TAlbum> other =
      AlbumBuilder({{"BEACH", {{C, ""}, {C, ""}}}, {"travel", {{B_OTHER_CASE, "x"}}}}).inMemory();
  const auto before = fixture::snapshot(*album);
  EXPECT_EQ(album->merge(other.get(), 0, nullptr, 1), 1);
  EXPECT_EQ(fixture::snapshot(*album), before);
}

TEST(Merge, InsertFlagSetMakesNoEntryAndLeavesTheModifiedFlag) {
  std::unique_ptr<TAlbum> album = AlbumBuilder({{"Travel", {{A, ""}}}}).inMemory();
  // The table of contents is built while Travel is the only tab, so it has one entry; a count
  // still at 1 after the merge proves that Beach got none.
  album->createTOC(0);
  std::unique_ptr<TAlbum> other = AlbumBuilder({{"Beach", {{A, ""}, {B, ""}, {C, ""}}}}).inMemory();
  // The handle is nonzero so that the check on beach->hWnd() can recognise it as the one passed
  // here.
  EXPECT_EQ(album->merge(other.get(), 9, nullptr, 1), 1);
  EXPECT_EQ(album->getTOCCan()->count(), 1);
  EXPECT_EQ(album->isModified(), 0);
  ASSERT_EQ(album->getCurrentTabCan()->count(), 2);
  TTab* beach = static_cast<TTab*>(album->getCurrentTabCan()->at(1));
  EXPECT_EQ(beach->getCan()->count(), 3);
  EXPECT_EQ(beach->hWnd(), 9u) << "the copied tab gets merge's window handle";
}

// A view that records which tabs it was told of and shown.
class RecordingView : public NOTEBOOK {
 public:
  // Both overrides record first and then call the base, so NOTEBOOK still does its own work during
  // the merge.
  void addTab(TTab* tab, int flag) override {
    added.push_back({tab, flag});
    NOTEBOOK::addTab(tab, flag);
  }
  void showTab(TTab* tab) override {
    shown.push_back(tab);
    NOTEBOOK::showTab(tab);
  }
  std::vector<std::pair<TTab*, int>> added;
  std::vector<TTab*> shown;
};

TEST(Merge, InsertFlagZeroAddsEachNewTabThroughTheAlbum) {
  fixture::TempDir dir;
  std::string path = dir.album("view.alb");
  // Declared ahead of the album, which is given its address: locals are destroyed in reverse
  // order, so the album goes first.
  RecordingView view;
  std::unique_ptr<TAlbum> album(new TAlbum(&view, path.c_str()));
  view.setDocument(album.get());
  ASSERT_EQ(album->initMerge(0, 0), ALBUM_OK);
  AlbumBuilder({{"Travel", {{A, ""}}}}).addTo(*album);
  // Built before the merge, with one entry for Travel. The second entry checked below is therefore
  // the merge's doing.
  album->createTOC(0);
  std::unique_ptr<TAlbum> other =
      AlbumBuilder({{"TRAVEL", {{B, ""}}}, {"Beach", {{C, ""}}}}).inMemory();

  EXPECT_EQ(album->merge(other.get(), 0, nullptr, 0), 1);

  EXPECT_EQ(keysOf(*album), (Keys{{"Travel", {key(A), key(B)}}, {"Beach", {key(C)}}}));
  EXPECT_EQ(album->isModified(), 1);
  ASSERT_EQ(album->getTOCCan()->count(), 2);
  TTab* beach = static_cast<TTab*>(album->getCurrentTabCan()->at(1));
  // The new entry must point to the tab inside this album, not to the source's Beach, which
  // belongs to the other album.
  EXPECT_EQ(static_cast<TTOCItem*>(album->getTOCCan()->at(1))->tab, beach);
  // One call in all: the matched TRAVEL tab only hands over its picture and is not announced, and
  // neither is the Travel tab that addTo put in before.
  ASSERT_EQ(view.added.size(), 1u);
  EXPECT_EQ(view.added[0], std::make_pair(beach, 1));
  EXPECT_TRUE(view.shown.empty()) << "a merged tab is not shown";
}

TEST(Merge, MeterPhasesAndCancel) {
  AlbumShape target = {{"Travel", {{A, ""}}}};
  AlbumShape source = {{"Travel", {{B, ""}}}, {"Beach", {{C, ""}}}, {"Snow", {{A, ""}}}};
  using E = RecordingMeter::Event;
  // The copy's own steps and polls are the object library's; they are left out here (the
  // differential test holds both implementations to the same ones).
  auto copyPolls = [](const RecordingMeter& meter) {
    // The first FINISH ends the copy phase, so the polls counted up to there are the copy's own.
    long polls = 0;
    for (const E& e : meter.events()) {
      if (e.kind == RecordingMeter::FINISH) break;
      polls += e.kind == RecordingMeter::POLL;
    }
    return polls;
  };
  auto phases = [](const RecordingMeter& meter) {
    // Before the first FINISH only the steps and polls are dropped; TOTAL and TEXT stay. From that
    // FINISH on every event is kept, which lets the rows list the tab phase exactly.
    std::vector<E> events;
    bool copying = true;
    for (const E& e : meter.events()) {
      if (copying && (e.kind == RecordingMeter::STEP || e.kind == RecordingMeter::POLL)) continue;
      if (e.kind == RecordingMeter::FINISH) copying = false;
      events.push_back(e);
    }
    return events;
  };
  // Measured by a trial merge that is not cancelled, on albums of the same shape as the rows use.
  // The rows add their cancelAt to it, so they need not know how often the copy polls.
  long copying;
  {
    std::unique_ptr<TAlbum> album = AlbumBuilder(target).inMemory();
    std::unique_ptr<TAlbum> other = AlbumBuilder(source).inMemory();
    RecordingMeter meter;
    album->merge(other.get(), 0, &meter, 1);
    copying = copyPolls(meter);
  }
  const long picturesText = RecordingMeter::textCode(loadText(TXT_MERGING_PICTURES));
  const long tabsText = RecordingMeter::textCode(loadText(TXT_ADDING_TABS));
  // The source has three tabs with one picture each, so both phases announce a total of 3.
  const E total3{RecordingMeter::TOTAL, 3}, poll{RecordingMeter::POLL, 0}, step{RecordingMeter::STEP, 1},
      finish{RecordingMeter::FINISH, 0}, pictures{RecordingMeter::TEXT, picturesText},
      tabs{RecordingMeter::TEXT, tabsText};

  struct Case {
    const char* what;
    long cancelAt;  // counted from the poll after the copy
    Keys expected;
    std::vector<E> events;
  } cases[] = {
      {"no cancel", 0,
       {{"Travel", {key(A), key(B)}}, {"Beach", {key(C)}}, {"Snow", {key(A)}}},
       {total3, pictures, finish, poll, total3, tabs, poll, step, poll, step, poll, step, finish}},
      {"cancelled right after the copy: no tab is handled", 1,
       {{"Travel", {key(A)}}},
       {total3, pictures, finish, poll}},
      {"cancelled before the third tab: the two before it stay merged", 4,
       {{"Travel", {key(A), key(B)}}, {"Beach", {key(C)}}},
       {total3, pictures, finish, poll, total3, tabs, poll, step, poll, step, poll}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TAlbum> album = AlbumBuilder(target).inMemory();
    std::unique_ptr<TAlbum> other = AlbumBuilder(source).inMemory();
    // Zero means never cancel. Otherwise the count goes on from the copy: if the copy polled 5
    // times, cancelAt 4 cancels at poll 9. Poll 6 follows the copy, 7 precedes Travel, 8 Beach and
    // 9 Snow, so two tabs are merged.
    RecordingMeter meter(c.cancelAt == 0 ? 0 : copying + c.cancelAt);
    // A cancelled merge returns 1 as well; what tells it apart is the album's contents and the
    // missing FINISH of the tab phase.
    EXPECT_EQ(album->merge(other.get(), 0, &meter, 1), 1) << c.what;
    EXPECT_EQ(keysOf(*album), c.expected) << c.what;
    EXPECT_TRUE(phases(meter) == c.events) << c.what;
  }
}

TEST(Merge, FailedDictionaryStopsAndSaysSo) {
  std::unique_ptr<TAlbum> album = AlbumBuilder({{"Travel", {{A, ""}}}}).inMemory();
  std::unique_ptr<TAlbum> other =
      AlbumBuilder().tab("Travel").picture(B).tab("Beach").picture(C).inMemory();
  // Taken before the dictionary is marked failed, and compared after each attempt: a failed merge
  // must not leave even part of a tab behind.
  const auto before = fixture::snapshot(*album);
  album->strDict->markFailed();
  CAN* travel = static_cast<TTab*>(album->getCurrentTabCan()->at(0))->getCan();
  TTab* source = static_cast<TTab*>(other->getCurrentTabCan()->at(0));
  // The failure is checked at both levels: mergeTab reports it for a single tab, and merge passes
  // a 0 on for the whole album.
  EXPECT_EQ(album->mergeTab(travel, source->getCan(), source, nullptr), 0);
  EXPECT_EQ(album->merge(other.get(), 0, nullptr, 1), 0);
  EXPECT_EQ(fixture::snapshot(*album), before);

  // With a meter the first phase still begins as always, and is never finished.
  RecordingMeter meter;
  EXPECT_EQ(album->merge(other.get(), 0, &meter, 1), 0);
  EXPECT_EQ(fixture::snapshot(*album), before);
  using E = RecordingMeter::Event;
  const std::vector<E>& events = meter.events();
  // Guards the two indexed reads below. It is a minimum because the copy may log steps and polls
  // of its own after them.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], (E{RecordingMeter::TOTAL, 2}));
  EXPECT_EQ(events[1], (E{RecordingMeter::TEXT, RecordingMeter::textCode(loadText(TXT_MERGING_PICTURES))}));
  int totals = 0;
  for (const E& e : events) {
    EXPECT_NE(e.kind, RecordingMeter::FINISH);
    totals += e.kind == RecordingMeter::TOTAL;
  }
  EXPECT_EQ(totals, 1) << "the phase of the tabs never begins";
}

// Two different pictures can share a key: a picture of the matched tab's key is left out only
// when it is the same picture (the same path, letter case aside, or files of the same bytes);
// where a file cannot be read, the key decides. Collisions are made on purpose: a file's
// content gets four bytes that give it another file's checksum.
TEST(Merge, PicturesWhoseKeysCollideAreToldApartByTheirFiles) {
  fixture::TempDir dir;
  const std::string beach = "a picture of the beach at noon";
  const std::string snow = testing_support::withKey("a picture of snow", testing_support::crcOf(beach));
  // Writes through the host path and returns the album's path to the same file. The stream is a
  // temporary, so it is closed, and the bytes are written out, before the path is returned.
  auto file = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir.host(name), std::ios::binary) << bytes;
    return dir.album(name);
  };
  const std::string held = file("beach.jpg", beach);
  const std::string other = file("snow.jpg", snow);        // another picture, the same key
  const std::string copy = file("beach copy.jpg", beach);  // the same picture elsewhere
  const std::string gone = file("gone.jpg", snow);         // removed before the merge
  std::string upper = held;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const std::string otherKeyed = file("kept.jpg", "a picture kept by its key");

  struct Case {
    const char* what;
    std::vector<std::string> target, source;
    std::size_t after;  // pictures of the tab after the merge
  } cases[] = {
      {"another file of the same key is another picture", {held}, {other}, 2},
      {"a copy of the file is the same picture", {held}, {copy}, 1},
      {"the same path in other letters is the same picture", {held}, {upper}, 1},
      {"a file that cannot be read: the key decides", {held}, {gone}, 1},
      {"every held picture of the key is looked at", {other, held}, {copy}, 2},
      {"two colliding pictures come in beside a third", {otherKeyed}, {held, other}, 3},
  };
  // In the row with two held pictures, the copy differs from snow.jpg but equals beach.jpg, so a
  // search that stopped at the first picture of that key would give 3 instead of 2. In the last
  // row the two colliding pictures meet no held picture of their key, so 1 + 2 = 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TabShape into{"Beach", {}}, from{"BEACH", {}};
    for (const std::string& p : c.target) into.pictures.push_back({p, ""});
    for (const std::string& p : c.source) from.pictures.push_back({p, ""});
    std::unique_ptr<TAlbum> album = AlbumBuilder({into}).inMemory();
    std::filesystem::path goneFile = dir.host("gone.jpg");
    // Written anew for each row, since the row before removed it. It must exist while the source
    // album is built, so that its key can come from its bytes, and be gone by the time merge
    // compares files.
    std::ofstream(goneFile, std::ios::binary) << snow;
    std::unique_ptr<TAlbum> source = AlbumBuilder({from}).inMemory();
    std::filesystem::remove(goneFile);
    ASSERT_EQ(album->merge(source.get(), 0, nullptr, 1), 1);
    std::vector<fixture::TabView> tabs = fixture::snapshot(*album);
    // One tab shows that "BEACH" was matched with "Beach"; it also has to hold before tabs[0] is
    // read.
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].pictures.size(), c.after);
  }
}

// A missing source, whether null or an album without a group, counts as nothing to do and returns
// 1. The same bare album as the target returns 0, because there is nowhere to put the tabs.
TEST(Merge, WithoutAnotherAlbumNothingIsMerged) {
  std::unique_ptr<TAlbum> album = AlbumBuilder({{"Travel", {{A, ""}}}}).inMemory();
  TAlbum bare(nullptr, "");  // never read: no group
  EXPECT_EQ(album->merge(&bare, 0, nullptr, 1), 1);
  EXPECT_EQ(album->merge(nullptr, 0, nullptr, 1), 1);
  EXPECT_EQ(keysOf(*album), (Keys{{"Travel", {key(A)}}}));
  EXPECT_EQ(bare.merge(album.get(), 0, nullptr, 1), 0) << "an album without a group takes nothing";
}

}  // namespace
