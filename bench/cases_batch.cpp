// The batch entry points: MERGEALBUMS of five files into a new target, and CHANGEALBUMPATHS
// on one album (toggled between two directories, so that every run rewrites the same paths:
// those of the one picture folder in five that lies under C:\PHOTOS).

#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>

#include "vellumoire/album.h"
#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "bench/open_album.h"
#include "bench/raw_limit.h"
#include "bench/sqlite_peer.h"

namespace bench {
namespace {

constexpr int kSources = 5;
constexpr const char* kOldDir = "C:\\PHOTOS";
constexpr const char* kNewDir = "F:\\MEDIA\\FAMILY\\PHOTOS";

// A writable copy of a text (the entry points upper-case their arguments in place).
struct Text {
  // A longer text is cut to fit the buffer, with its closing zero, and never overruns it.
  explicit Text(const std::string& s) { std::snprintf(buf, sizeof buf, "%s", s.c_str()); }
  char buf[ALBUM_PATH_SIZE];
};

// The cases run after this function has returned, so their functions capture the names and shared
// pointers by value.
void addMergeAlbums(const Config& config, int size) {
  std::vector<std::string> albs, dbs;
  for (int k = 0; k < kSources; ++k) {
    albs.push_back(dataFile(config, "source" + std::to_string(k), size, "alb"));
    dbs.push_back(dataFile(config, "source" + std::to_string(k), size, "db"));
  }
  // Upper case: a new target is created under the upper-cased name the batch save renames to.
  std::string target = scratchFile(config, "MERGED.ALB");
  std::string targetDb = scratchFile(config, "merged.db");
  std::string written = scratchFile(config, "raw.bin");

  // The target is removed before the first run and after each one, so that every run creates it
  // anew rather than replacing the last result.
  addCase({.op = "MERGEALBUMS-x5", .side = "ours", .size = size,
           .setup = [=] { ::unlink(target.c_str()); return true; },
           .run = [=] {
             Text into(libraryName(target));
             std::vector<Text> from;
             for (const auto& a : albs) from.emplace_back(libraryName(a));
             std::array<char*, kSources> list{};
             // The pointers are taken only after all five texts are in place: a growing vector
             // moves its elements, and earlier pointers would dangle.
             for (int k = 0; k < kSources; ++k) list[static_cast<std::size_t>(k)] = from[static_cast<std::size_t>(k)].buf;
             int status = -1;
             MERGEALBUMS(into.buf, list.data(), kSources, nullptr, 0, 0, &status);
             return status == ALBUM_OK;
           },
           .reset = [=] { ::unlink(target.c_str()); return true; }});

  addCase({.op = "MERGEALBUMS-x5", .side = "peer", .size = size,
           .run = [=] {
             // The peer's empty target is made inside the timed run, as MERGEALBUMS also has to
             // create its own.
             if (!PeerAlbum::create(targetDb, AlbumModel{})) return false;
             PeerAlbum peer;
             bool ok = peer.open(targetDb, false);
             // After a failed merge the remaining sources are skipped.
             for (const auto& db : dbs) ok = ok && peer.merge(db);
             return ok;
           }});

  // The limit reads the five sources and writes the merged album's bytes once.
  auto merged = std::make_shared<std::vector<char>>();
  auto input = std::make_shared<std::vector<char>>();
  addCase({.op = "MERGEALBUMS-x5", .side = "limit", .size = size,
           .setup = [=] {
             // One real merge, untimed, supplies the bytes that the timed runs then write.
             Text into(libraryName(target));
             std::vector<Text> from;
             for (const auto& a : albs) from.emplace_back(libraryName(a));
             std::array<char*, kSources> list{};
             for (int k = 0; k < kSources; ++k) list[static_cast<std::size_t>(k)] = from[static_cast<std::size_t>(k)].buf;
             int status = -1;
             ::unlink(target.c_str());
             MERGEALBUMS(into.buf, list.data(), kSources, nullptr, 0, 0, &status);
             return status == ALBUM_OK && rawRead(target, *merged);
           },
           .run = [=] {
             bool ok = true;
             for (const auto& a : albs) ok = ok && rawRead(a, *input);
             return ok && rawReplace(written, *merged);
           },
           .teardown = [=] { merged->clear(); input->clear(); }});
}

void addChangePaths(const Config& config, int size) {
  std::string alb = dataFile(config, "album", size, "alb");
  std::string db = dataFile(config, "album", size, "db");
  std::string copy = scratchFile(config, "paths.alb");
  std::string copyDb = scratchFile(config, "paths.db");
  std::string written = scratchFile(config, "raw.bin");
  // Says which directory the copy's paths lie under now: 0 for the old one, 1 for the new. Both
  // cases share it and set it back to 0 together with a fresh copy, so one must finish before the
  // other starts.
  auto turn = std::make_shared<int>(0);

  addCase({.op = "CHANGEALBUMPATHS", .side = "ours", .size = size,
           .setup = [=] { *turn = 0; return copyFile(alb, copy); },
           .run = [=] {
             // The first run changes C:\PHOTOS to F:\MEDIA\FAMILY\PHOTOS, the second changes it
             // back, and so on.
             Text from(*turn ? kNewDir : kOldDir), to(*turn ? kOldDir : kNewDir);
             Text album(libraryName(copy));
             *turn ^= 1;
             int status = -1;
             CHANGEALBUMPATHS(from.buf, to.buf, album.buf, 0, &status);
             return status == ALBUM_OK;
           }});

  auto peer = std::make_shared<PeerAlbum>();
  // The peer's database is opened in setup and stays open across the runs, so opening it is not
  // timed; the entry point above is given a file name on every run.
  addCase({.op = "CHANGEALBUMPATHS", .side = "peer", .size = size,
           .setup = [=] { *turn = 0; return copyFile(db, copyDb) && peer->open(copyDb, false); },
           .run = [=] {
             bool ok = peer->changePaths(*turn ? kNewDir : kOldDir, *turn ? kOldDir : kNewDir);
             *turn ^= 1;
             return ok;
           },
           .teardown = [=] { peer->close(); }});

  auto bytes = std::make_shared<std::vector<char>>();
  // Reads the original album, not the copy, so it needs no setup and does not depend on the turn.
  addCase({.op = "CHANGEALBUMPATHS", .side = "limit", .size = size,
           .run = [=] { return rawRead(alb, *bytes) && rawReplace(written, *bytes); },
           .teardown = [=] { bytes->clear(); }});
}

}  // namespace

// Adds six cases for each size. The scratch names carry no size, so cases of different sizes use
// the same files and cannot run at the same time.
void addBatchCases(const Config& config) {
  for (int size : config.batchSizes) {
    addMergeAlbums(config, size);
    addChangePaths(config, size);
  }
}

}  // namespace bench
