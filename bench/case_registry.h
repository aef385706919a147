#pragma once
// One measured case: an operation (open, save, find-all ...), the side that performs it
// (ours, the SQLite peer, the raw limit, or the literal loop of an algorithm we replaced) and
// the album size. Setup and reset are not timed; run is.

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Case {
  std::string op = {};
  std::string side = {};                // "ours", "peer", "fts", "limit", "literal"
  int size = 0;                         // pictures (tabs for the sorting cases)
  std::function<bool()> setup = {};     // once before the first run; may be empty
  std::function<bool()> run = {};       // the timed operation; false = it failed
  std::function<bool()> reset = {};     // after each run, untimed; may be empty
  std::function<void()> teardown = {};  // after the last run; may be empty
  std::string name() const;        // op/side/size
};

struct Config {
  std::string dataDir;           // where the generated albums live
  std::vector<int> sizes;        // pictures, for open, save, find and merge
  std::vector<int> batchSizes;   // pictures, for the batch entry points
  std::vector<int> tabCounts;    // tabs, for alphabetize
  int printPictures = 200;
};

// The peer's whole save and merge with its trigram index to keep are measured up to this size
// (at a million pictures one such save takes minutes).
constexpr int kIndexUpkeepMaxSize = 300000;
// The browser notebook's cases serve an album of one tab (every path once) of these sizes.
constexpr bool isOneTabSize(int size) {
  return size == 10000 || size == 100000 || size == 1000000;
}

std::vector<Case>& cases();
void addCase(Case c);

// The families, each in its own file.
void addOpenSaveCases(const Config& config);
void addSearchCases(const Config& config);
void addMergeCases(const Config& config);
void addBatchCases(const Config& config);
void addSortCases(const Config& config);
void addDurableCases(const Config& config);
void addPrintCases(const Config& config);
void addThumbnailCases(const Config& config);
void addServeCases(const Config& config);
void addUndoCases(const Config& config);

}  // namespace bench
