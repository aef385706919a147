#pragma once
// The files the benchmarks work on, generated once per run into the data directory: for each
// size the album, its merge partner and five merge sources, each both as an album file and as
// the peer's SQLite database; albums of one tab for the browser notebook; albums of many tabs
// for sorting; a small album for printing.

#include <string>

#include "bench/case_registry.h"

namespace bench {

// dataDir/kind-size.ext, for example album-100000.alb or source3-10000.db.
std::string dataFile(const Config& config, const std::string& kind, int size, const char* ext);
// A scratch file in the data directory (targets of saves and merges).
std::string scratchFile(const Config& config, const std::string& name);

// Makes every file that is missing. Progress goes to standard error. False on failure.
bool prepareData(const Config& config);

}  // namespace bench
