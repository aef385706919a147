// MERGEALBUMS: album files merged into a target file, saved after each source but the last
// and at the end; its status, its cancel, its path arguments, what it leaves on disk when a
// source cannot be read or memory runs out, and the sibling libraries' calls around it.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "vellumoire/group.h"
#include "outside/platform/cursor.h"
#include "vellumoire/platform/files.h"
#include "outside/platform/memory.h"
#include "outside/siblings/diagnostics.h"
#include "outside/siblings/palette.h"
#include "tests/merge/batch_meter.h"
#include "tests/merge/album_fixture.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fault_env.h"
#include "tests/support/watch_env.h"
#include "tests/support/fail_each.h"

using vellumoire::pictureKeyOfPath;

using platform::HCURSOR;
using platform::MODE_ALBUM_READWRITE;

namespace {

using testing_support::AlbumBuilder;
using testing_support::AlbumShape;
using Keys = std::vector<std::pair<std::string, std::vector<std::uint32_t>>>;

Keys keysOf(const std::vector<fixture::TabView>& tabs) {
  Keys keys;
  for (const fixture::TabView& tab : tabs) {
    std::vector<std::uint32_t> k;
    for (const fixture::PictureView& p : tab.pictures) k.push_back(p.key);
    keys.push_back({tab.name, k});
  }
  return keys;
}

Keys keysOfFile(const std::string& path, int& status) { return keysOf(fixture::readBack(path, status)); }

std::uint32_t key(const char* path) { return pictureKeyOfPath(path); }

std::string contentOf(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const AlbumShape TARGET = {{"Travel", {{"\\nowhere\\t1.jpg", ""}}}};
const AlbumShape FIRST = {{"TRAVEL", {{"\\nowhere\\t1.jpg", ""}, {"\\nowhere\\t2.jpg", ""}}}};
const AlbumShape SECOND = {{"Beach", {{"\\nowhere\\b1.jpg", ""}}}, {"travel", {{"\\nowhere\\t3.jpg", ""}}}};
const AlbumShape THIRD = {{"Snow", {{"\\nowhere\\s1.jpg", ""}, {"\\nowhere\\t1.jpg", ""}}}};

const Keys AFTER_FIRST = {{"Travel", {key("\\nowhere\\t1.jpg"), key("\\nowhere\\t2.jpg")}}};
const Keys AFTER_SECOND = {
    {"Travel", {key("\\nowhere\\t1.jpg"), key("\\nowhere\\t2.jpg"), key("\\nowhere\\t3.jpg")}},
    {"Beach", {key("\\nowhere\\b1.jpg")}}};
const Keys AFTER_THIRD = {
    {"Travel", {key("\\nowhere\\t1.jpg"), key("\\nowhere\\t2.jpg"), key("\\nowhere\\t3.jpg")}},
    {"Beach", {key("\\nowhere\\b1.jpg")}},
    {"Snow", {key("\\nowhere\\s1.jpg"), key("\\nowhere\\t1.jpg")}}};

// A target and three sources written in a directory of their own.
class MergeAlbums : public ::testing::Test {
 protected:
  void SetUp() override {
    target = dir.album("target.alb");
    sources = {dir.album("first.alb"), dir.album("second.alb"), dir.album("third.alb")};
    ASSERT_EQ(AlbumBuilder(TARGET).saveMerge(target), ALBUM_OK);
    ASSERT_EQ(AlbumBuilder(FIRST).saveMerge(sources[0]), ALBUM_OK);
    ASSERT_EQ(AlbumBuilder(SECOND).saveMerge(sources[1]), ALBUM_OK);
    ASSERT_EQ(AlbumBuilder(THIRD).saveMerge(sources[2]), ALBUM_OK);
  }

  // Runs the entry point on the target and the given sources; returns the status.
  int run(std::vector<std::string> list, const char* picturePath = nullptr, int* result = nullptr) {
    std::vector<char*> pointers;
    for (std::string& s : list) pointers.push_back(s.data());
    std::string t = target;
    std::string pp = picturePath != nullptr ? picturePath : "";
    int status = -1;
    int r = MERGEALBUMS(t.data(), pointers.data(), static_cast<int>(pointers.size()),
                        picturePath != nullptr ? pp.data() : nullptr, 0, 0, &status);
    if (result != nullptr) *result = r;
    return status;
  }

  // In memory where it can be: the allocation walk saves the albums once for every failure point.
  fixture::TempDir dir{fixture::TempDir::IN_MEMORY_WHEN_POSSIBLE};
  std::string target;
  std::vector<std::string> sources;
};

TEST_F(MergeAlbums, MergesEverySourceIntoTheTarget) {
  batchtest::RecordingMeters meters;
  int opened = testing_support::paletteOpens(), closed = testing_support::paletteCloses();
  int handOvers = testing_support::diagnosticsHandOvers();
  int blocks = platform::liveGlobalBlocks();
  HCURSOR cursor = testing_support::shownCursor();
  int result = 0;

  EXPECT_EQ(run(sources, nullptr, &result), ALBUM_OK);

  int status;
  EXPECT_EQ(keysOfFile(target, status), AFTER_THIRD);
  EXPECT_EQ(status, ALBUM_OK);
  EXPECT_EQ(result, 1) << "the palette library's closing result";
  EXPECT_EQ(testing_support::paletteOpens(), opened + 1);
  EXPECT_EQ(testing_support::paletteCloses(), closed + 1);
  EXPECT_EQ(testing_support::diagnosticsHandOvers(), handOvers + 1);
  EXPECT_EQ(platform::liveGlobalBlocks(), blocks) << "the handed-over storage was released";
  EXPECT_EQ(testing_support::shownCursor(), cursor);
  const batchtest::MeterLog& log = batchtest::meterLog();
  EXPECT_EQ(log.made, 1);
  EXPECT_EQ(log.text, sources[0]);
  EXPECT_EQ(log.title, "Merging albums");
  EXPECT_EQ(log.messages, (std::vector<std::string>{"Merging album first.alb", "Merging album second.alb",
                                                    "Merging album third.alb"}));
  ASSERT_FALSE(log.events.empty());
  EXPECT_EQ(log.events.front().kind, fixture::RecordingMeter::SHOW);
  EXPECT_EQ(log.events.back().kind, fixture::RecordingMeter::CLOSE);
}

TEST_F(MergeAlbums, TargetThatIsMissingOrNoAlbumIsMadeFromTheSources) {
  struct Case {
    const char* what;
    bool exists;
    const char* bytes;
  } cases[] = {{"missing", false, ""}, {"a wrong signature", true, "this is no album file, only text"}};
  for (const Case& c : cases) {
    std::filesystem::remove(fixture::hostOf(target));
    if (c.exists) std::ofstream(fixture::hostOf(target), std::ios::binary) << c.bytes;
    EXPECT_EQ(run({sources[0]}), ALBUM_OK) << c.what;
    int status;
    EXPECT_EQ(keysOfFile(target, status), (Keys{{"TRAVEL", {key("\\nowhere\\t1.jpg"), key("\\nowhere\\t2.jpg")}}}))
        << c.what;
    TAlbum album(nullptr, target.c_str());
    ASSERT_EQ(album.read(target.c_str(), 0, 0, 1), ALBUM_OK);
    EXPECT_STREQ(album.group->groupName(), "Arrangements") << c.what;
  }
}

TEST_F(MergeAlbums, UnreadableSourceEndsTheMergeAfterTheLastSave) {
  struct Case {
    const char* what;
    const char* bytes;  // NULL: the file does not exist
    int status;
  } cases[] = {{"missing", nullptr, ALBUM_CANNOT_OPEN},
               {"not an album", "this is no album file, only text, long enough for a header....."
                                "...................", ALBUM_BAD_SIGNATURE}};
  for (const Case& c : cases) {
    ASSERT_EQ(AlbumBuilder(TARGET).saveMerge(target), ALBUM_OK);
    std::string second = dir.album(std::string("bad") + std::to_string(c.status) + ".alb");
    if (c.bytes != nullptr) std::ofstream(fixture::hostOf(second), std::ios::binary) << c.bytes;
    batchtest::RecordingMeters meters;
    EXPECT_EQ(run({sources[0], second, sources[2]}), c.status) << c.what;
    int status;
    EXPECT_EQ(keysOfFile(target, status), AFTER_FIRST) << c.what << ": the intermediate save";
    EXPECT_EQ(batchtest::meterLog().messages.size(), 2u) << c.what << ": the third source is not opened";
  }
}

TEST_F(MergeAlbums, SavesAfterEachSourceButTheLastAndAtTheEnd) {
  // Every save ends with one rename; a rename that would be one too many never comes.
  for (size_t count : {1u, 3u}) {
    std::vector<std::string> list(sources.begin(), sources.begin() + static_cast<long>(count));
    ASSERT_EQ(AlbumBuilder(TARGET).saveMerge(target), ALBUM_OK);
    testing_support::resetFaults();
    testing_support::failFileCallAt(static_cast<long>(count) + 1, EIO, testing_support::CALL_RENAME);
    EXPECT_EQ(run(list), ALBUM_OK) << count;
    EXPECT_FALSE(testing_support::faultHit()) << count << " sources: more saves than sources";
    testing_support::resetFaults();
    ASSERT_EQ(AlbumBuilder(TARGET).saveMerge(target), ALBUM_OK);
    testing_support::resetFaults();
    testing_support::failFileCallAt(static_cast<long>(count), EIO, testing_support::CALL_RENAME);
    EXPECT_NE(run(list), ALBUM_OK) << count;
    EXPECT_TRUE(testing_support::faultHit()) << count << " sources: fewer saves than sources";
    testing_support::resetFaults();
  }
}

TEST_F(MergeAlbums, FailedIntermediateSaveEndsTheMerge) {
  batchtest::RecordingMeters meters;
  const std::string before = contentOf(fixture::hostOf(target));
  testing_support::resetFaults();
  testing_support::failFileCallAt(1, ENOSPC, testing_support::CALL_WRITE);  // the first save's first write
  EXPECT_EQ(run(sources), ALBUM_NOT_SAVED);
  testing_support::resetFaults();
  EXPECT_EQ(contentOf(fixture::hostOf(target)), before);
  EXPECT_EQ(batchtest::meterLog().messages.size(), 1u) << "no further source is merged";
}

// The special source is the file named ~qmwin.alb, in any letter case; a longer name whose
// 8.3 title would read the same is another album, and its paths are rewritten. The meter
// names each source by its own name.
TEST_F(MergeAlbums, SpecialAlbumKeepsItsPicturePaths) {
  struct Case {
    const char* name;
    bool keeps;
  } cases[] = {{"~qmwin.alb", true},    {"~QMWIN.ALB", true},      {"~QmWin.aLb", true},
               {"~qmwin.album", false}, {"~qmwin_old.alb", false}, {"x~qmwin.alb", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(fixture::hostOf(target));
    std::string special = dir.album(c.name);
    ASSERT_EQ(AlbumBuilder().tab("Kept").picture("\\nowhere\\kept\\k.jpg").saveMerge(special), ALBUM_OK);
    batchtest::RecordingMeters meters;
    EXPECT_EQ(run({special, sources[0]}, "\\NEW\\PLACE\\"), ALBUM_OK);
    EXPECT_EQ(batchtest::meterLog().messages,
              (std::vector<std::string>{std::string("Merging album ") + c.name,
                                        "Merging album first.alb"}));
    int status;
    for (const fixture::TabView& tab : fixture::readBack(target, status)) {
      for (const fixture::PictureView& p : tab.pictures) {
        std::string upper = p.path;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (tab.name == "Kept" && c.keeps) {
          EXPECT_EQ(upper, "\\NOWHERE\\KEPT\\K.JPG");
        } else {
          EXPECT_EQ(upper.rfind("\\NEW\\PLACE\\", 0), 0u) << p.path;
        }
      }
    }
    std::filesystem::remove(fixture::hostOf(special));
  }
}

// A source whose picture paths cannot be pointed to the new picture path (here the new
// directory text would be longer than 255 characters) is not merged with its old paths: the
// merge ends with the failure, and the target keeps its last save.
TEST_F(MergeAlbums, ASourceWhosePathsCannotBeRewrittenEndsTheMerge) {
  batchtest::RecordingMeters meters;
  const std::string before = contentOf(fixture::hostOf(target));
  const std::string tooLong = "\\" + std::string(255, 'p');
  EXPECT_EQ(run(sources, tooLong.c_str()), ALBUM_NO_BAG_MANAGER);
  EXPECT_EQ(contentOf(fixture::hostOf(target)), before);
  EXPECT_EQ(batchtest::meterLog().messages.size(), 1u) << "no further source is merged";
}

// A cancel at every poll of the meter: the merge stops there, and the target on disk opens
// and holds every tab merged before the cancel.
TEST_F(MergeAlbums, CancelAtEveryPoll) {
  long polls;
  {
    batchtest::RecordingMeters meters;
    ASSERT_EQ(run(sources), ALBUM_OK);
    polls = 0;
    for (const auto& e : batchtest::meterLog().events) polls += e.kind == fixture::RecordingMeter::POLL;
  }
  ASSERT_GT(polls, 6);
  for (long k = 1; k <= polls; ++k) {
    ASSERT_EQ(AlbumBuilder(TARGET).saveMerge(target), ALBUM_OK);
    // The same merge in memory, cancelled at the same poll: the merge polls, then the entry
    // point once after each source.
    std::unique_ptr<TAlbum> expected = AlbumBuilder(TARGET).inMemory();
    fixture::RecordingMeter meter(k);
    for (const AlbumShape* s : {&FIRST, &SECOND, &THIRD}) {
      std::unique_ptr<TAlbum> source = AlbumBuilder(*s).inMemory();
      expected->merge(source.get(), 0, &meter, 1);
      if (meter.cancelled()) break;
    }
    batchtest::RecordingMeters meters(k);
    EXPECT_EQ(run(sources), ALBUM_OK) << "cancel at poll " << k;
    int status;
    EXPECT_EQ(keysOfFile(target, status), keysOf(fixture::snapshot(*expected))) << "cancel at poll " << k;
    EXPECT_EQ(status, ALBUM_OK);
  }
}

TEST_F(MergeAlbums, PathArgumentsThatCannotBeUsed) {
  std::string longPath = dir.album(std::string(90, 'x') + ".alb");
  struct Case {
    const char* what;
    std::string target;
    bool nullTarget;
    std::vector<const char*> list;
    int status;
    const Keys* onDisk;
  } cases[] = {
      {"no target", "", true, {sources[0].c_str()}, ALBUM_NO_NAME, nullptr},
      {"an empty target", "", false, {sources[0].c_str()}, ALBUM_NO_NAME, nullptr},
      {"a target longer than 79 characters", longPath, false, {sources[0].c_str()}, ALBUM_CANNOT_OPEN,
       nullptr},
      {"a NULL source after a good one", target, false, {sources[0].c_str(), nullptr}, ALBUM_NO_NAME,
       &AFTER_FIRST},
      {"an empty source first", target, false, {""}, ALBUM_NO_NAME, nullptr},
      {"a source longer than 79 characters", target, false, {longPath.c_str()}, ALBUM_CANNOT_OPEN,
       nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(AlbumBuilder(TARGET).saveMerge(target), ALBUM_OK);
    const std::string before = contentOf(fixture::hostOf(target));
    std::vector<std::string> copies;
    for (const char* s : c.list) copies.push_back(s != nullptr ? s : "");
    std::vector<char*> list;
    for (size_t i = 0; i < c.list.size(); ++i) list.push_back(c.list[i] != nullptr ? copies[i].data() : nullptr);
    std::string t = c.target;
    int opened = testing_support::paletteOpens(), closed = testing_support::paletteCloses();
    int status = -1;
    MERGEALBUMS(c.nullTarget ? nullptr : t.data(), list.data(), static_cast<int>(list.size()), nullptr, 0,
                0, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(testing_support::paletteOpens(), opened + 1) << c.what;
    EXPECT_EQ(testing_support::paletteCloses(), closed + 1) << c.what;
    if (c.onDisk != nullptr) {
      int read;
      EXPECT_EQ(keysOfFile(target, read), *c.onDisk) << c.what;
    } else {
      EXPECT_EQ(contentOf(fixture::hostOf(target)), before) << c.what << ": the target is untouched";
    }
  }
  EXPECT_FALSE(std::filesystem::exists(fixture::hostOf(longPath)));
}

TEST_F(MergeAlbums, NoSourcesReadsNoListAndSavesTheTarget) {
  std::filesystem::remove(fixture::hostOf(target));
  batchtest::RecordingMeters meters;
  std::string t = target;
  int status = -1;
  MERGEALBUMS(t.data(), nullptr, 0, nullptr, 0, 0, &status);
  EXPECT_EQ(status, ALBUM_OK);
  EXPECT_EQ(batchtest::meterLog().text, "") << "no meter text from the list";
  int read;
  EXPECT_EQ(keysOfFile(target, read), Keys{});
  EXPECT_EQ(read, ALBUM_OK);
  MERGEALBUMS(t.data(), nullptr, 0, nullptr, 0, 0, nullptr);  // no status pointer: nothing written there
}

TEST_F(MergeAlbums, GoesOnWithoutAMeter) {
  batchtest::RecordingMeters meters;
  batchtest::meterLog().failToMake = true;
  EXPECT_EQ(run(sources), ALBUM_OK);
  int status;
  EXPECT_EQ(keysOfFile(target, status), AFTER_THIRD);
}

TEST_F(MergeAlbums, TargetHeldByAnotherProgramIsLeftAlone) {
  const std::string before = contentOf(fixture::hostOf(target));
  platform::FileHandle other = platform::fileOpen(target.c_str(), MODE_ALBUM_READWRITE);
  ASSERT_NE(other, platform::NO_FILE);
  EXPECT_EQ(run(sources), ALBUM_CANNOT_OPEN);
  platform::fileClose(other);
  EXPECT_EQ(contentOf(fixture::hostOf(target)), before);
}

// The Nth allocation fails, for every N of a merge of three sources: a failure status or the
// whole merge, never a crash or a leak, and the target on disk is always one of the albums
// the merge went through.
TEST_F(MergeAlbums, AllocationFailureAtEveryAllocation) {
  int status;
  const Keys original = keysOfFile(target, status);
  batchtest::RecordingMeters meters;
  batchtest::meterLog().quiet = true;
  int blocks = platform::liveGlobalBlocks();
  testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
    ASSERT_EQ(AlbumBuilder(TARGET).saveMerge(target), ALBUM_OK);
    std::vector<std::string> list = sources;
    std::vector<char*> pointers;
    for (std::string& s : list) pointers.push_back(s.data());
    std::string t = target;
    int result = -1;
    {
      auto failing = run.fail();
      MERGEALBUMS(t.data(), pointers.data(), 3, nullptr, 0, 0, &result);
    }
    Keys onDisk = keysOfFile(target, status);
    EXPECT_EQ(status, ALBUM_OK) << "the target opens";
    if (result == ALBUM_OK) {
      EXPECT_EQ(onDisk, AFTER_THIRD);
    } else {
      // The dictionary failing in the final save gives 10 with the whole merge on disk.
      EXPECT_TRUE(onDisk == original || onDisk == AFTER_FIRST || onDisk == AFTER_SECOND ||
                  onDisk == AFTER_THIRD)
          << "status " << result << ", " << ::testing::PrintToString(onDisk);
    }
    EXPECT_EQ(platform::liveGlobalBlocks(), blocks);
  });
}

}  // namespace
