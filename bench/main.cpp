// The benchmark program: generates the albums, times every case with Google Benchmark (ours,
// the SQLite peer, the raw limit), measures each case's peak memory in a fresh process, and
// prints the side-by-side table (and writes it as JSON).
//
//   album_bench [--data=DIR] [--sizes=1000,10000,...] [--batch-sizes=...] [--tabs=...]
//               [--quick] [--no-memory] [--summary=FILE] [benchmark options]
//
// The data (bench-data/) and the summary (bench-summary.json) go into the build folder the
// program was built in (the folder above its own bench/), never into the folder it runs in.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "bench/peak_memory.h"
#include "bench/quiet_meter.h"
#include "bench/raw_limit.h"
#include "bench/summary.h"

namespace bench {
namespace {

// The build folder of the program: the folder above the one it lies in (build/bench/).
std::string buildFolder(const char* program) {
  std::error_code ec;
  std::filesystem::path at = std::filesystem::absolute(program, ec);
  if (ec) return ".";
  return at.parent_path().parent_path().string();
}

std::vector<int> parseSizes(const char* text) {
  std::vector<int> out;
  std::stringstream s(text);
  for (std::string item; std::getline(s, item, ',');)
    if (!item.empty()) out.push_back(std::atoi(item.c_str()));
  return out;
}

// The case whose state is set up; only one at a time, so that big albums do not pile up.
int prepared = -1;

bool prepare(int index) {
  if (prepared == index) return true;
  if (prepared >= 0 && cases()[static_cast<std::size_t>(prepared)].teardown)
    cases()[static_cast<std::size_t>(prepared)].teardown();
  // Every case sets up in a heap as a fresh program has it: what the cases before it freed
  // goes back to the system instead of staying in the allocator's free lists, where the next
  // album's objects would be scattered over the holes of a million-picture album's.
  ::malloc_trim(0);
  prepared = index;
  const Case& c = cases()[static_cast<std::size_t>(index)];
  return !c.setup || c.setup();
}

void release() {
  if (prepared >= 0 && cases()[static_cast<std::size_t>(prepared)].teardown)
    cases()[static_cast<std::size_t>(prepared)].teardown();
  prepared = -1;
}

void runCase(benchmark::State& state, int index) {
  if (!prepare(index)) {
    state.SkipWithError("setup failed");
    return;
  }
  const Case& c = cases()[static_cast<std::size_t>(index)];
  for (auto _ : state) {
    if (!c.run()) {
      state.SkipWithError("the operation failed");
      break;
    }
    if (c.reset) {
      state.PauseTiming();
      bool ok = c.reset();
      state.ResumeTiming();
      if (!ok) {
        state.SkipWithError("reset failed");
        break;
      }
    }
  }
}

// The cases timed by the processor time of the program, not by the clock on the wall.
bool onProcessor(const std::string& name) { return name.rfind("alphabetize/ours/", 0) == 0; }

// Keeps the times of the runs while the console reporter prints them.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The minimum of the repetitions where a case asks for it, else their median where
    // there are some, else the one run.
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      bool aggregate = run.run_type == Run::RT_Aggregate;
      bool least = aggregate && run.aggregate_name == "min";
      bool median = aggregate && run.aggregate_name == "median" && !hasLeast(runs, name);
      if (least || median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
        times[name] = onProcessor(name) ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;  // milliseconds

 private:
  static bool hasLeast(const std::vector<Run>& runs, const std::string& name) {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min" &&
          run.run_name.function_name == name)
        return true;
    return false;
  }
};

double least(const std::vector<double>& times) {
  double m = times.empty() ? 0 : times[0];
  for (double t : times) m = t < m ? t : m;
  return m;
}

constexpr int kOneRunSize = 1000000;

int childMain(const std::string& name) {
  for (std::size_t i = 0; i < cases().size(); ++i) {
    const Case& c = cases()[i];
    if (c.name() != name) continue;
    if (c.setup && !c.setup()) return 2;
    Peak peak;
    if (!resetHighWater()) return 3;
    long before = residentKiB();
    if (!c.run()) return 4;
    peak.peakKiB = highWaterKiB();
    peak.growthKiB = peak.peakKiB - before;
    peak.ok = true;
    reportPeak(peak);
    if (c.teardown) c.teardown();
    return 0;
  }
  return 1;
}

long caseFileBytes(const Config& config, const Case& c) {
  const char* kind = c.op == "alphabetize"                 ? "tabs"
                     : c.op.rfind("MERGEALBUMS", 0) == 0    ? "source0"
                     : c.op.find("-screen") != std::string::npos ? "onetab"
                                                            : "album";
  return fileBytes(dataFile(config, kind, c.size, "alb"));
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  Config config;
  const std::string build = buildFolder(argv[0]);
  config.dataDir = build + "/bench-data";
  config.sizes = {1000, 10000, 100000, 300000, 1000000};
  config.batchSizes = {1000, 10000, 100000, 1000000};
  config.tabCounts = {1000, 10000, 100000};
  std::string summary = build + "/bench-summary.json";
  std::string child;
  bool memory = true;
  std::vector<char*> rest = {argv[0]};
  std::vector<std::string> childArguments;  // what a child needs to register the same cases
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--child=", 8) && std::strncmp(a, "--summary=", 10) &&
        std::strncmp(a, "--benchmark", 11))
      childArguments.push_back(a);
    if (!std::strncmp(a, "--data=", 7)) config.dataDir = a + 7;
    else if (!std::strncmp(a, "--sizes=", 8)) config.sizes = parseSizes(a + 8);
    else if (!std::strncmp(a, "--batch-sizes=", 14)) config.batchSizes = parseSizes(a + 14);
    else if (!std::strncmp(a, "--tabs=", 7)) config.tabCounts = parseSizes(a + 7);
    else if (!std::strncmp(a, "--summary=", 10)) summary = a + 10;
    else if (!std::strncmp(a, "--child=", 8)) child = a + 8;
    else if (!std::strcmp(a, "--no-memory")) memory = false;
    else if (!std::strcmp(a, "--quick")) {
      config.sizes = {1000, 10000};
      config.batchSizes = {1000, 10000};
      config.tabCounts = {1000};
    } else rest.push_back(argv[i]);
  }
  // Picture paths name drives that lead nowhere, so that no picture file is ever read.
  for (const char* drive : {"ALBUM_DRIVE_C", "ALBUM_DRIVE_D", "ALBUM_DRIVE_E", "ALBUM_DRIVE_F"})
    setenv(drive, "/nonexistent-bench-drive", 1);
  useQuietMeter();

  addOpenSaveCases(config);
  addSearchCases(config);
  addMergeCases(config);
  addBatchCases(config);
  addDurableCases(config);
  addSortCases(config);
  addPrintCases(config);
  addThumbnailCases(config);
  addServeCases(config);
  addUndoCases(config);
  if (!child.empty()) return childMain(child);

  if (!prepareData(config)) return 1;
  for (std::size_t i = 0; i < cases().size(); ++i) {
    int index = static_cast<int>(i);
    auto* b = benchmark::RegisterBenchmark(cases()[i].name().c_str(),
                                           [index](benchmark::State& s) { runCase(s, index); });
    b->Unit(benchmark::kMillisecond);
    if (!onProcessor(cases()[i].name())) b->UseRealTime();
    // The literal loops are slow by nature: one run tells enough.
    // Everything else: three repetitions of at least 0.2 s, of which the table takes the
    // median (the disk is shared, and a sync can take ten times as long as the one before).
    // The million-picture cases: one run each (three would triple the run's length for one
    // row; their figures vary the most between runs).
    // The sort is computation only, in one thread, no disk: it is timed by the processor time
    // it takes, not by the wall clock, which also counts the time it waits for a processor on
    // this shared machine; and since other work can only add to its time, it takes the least
    // of five repetitions of at least 0.5 s, for every size alike (the median of three wall
    // times moved by more than the difference between sizes).
    if (cases()[i].side == "literal") b->Iterations(1);
    else if (cases()[i].op == "alphabetize")
      b->MinTime(0.5)->Repetitions(5)->ComputeStatistics("min", least)->ReportAggregatesOnly(true);
    else if (cases()[i].size >= kOneRunSize && cases()[i].op != "alphabetize") b->Iterations(1);
    else b->MinTime(0.2)->Repetitions(3)->ReportAggregatesOnly(true);
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  release();

  std::vector<Result> results;
  std::string self = "/proc/self/exe";
  char exe[4096];
  ssize_t len = ::readlink(self.c_str(), exe, sizeof exe - 1);
  if (len > 0) exe[len] = '\0';
  for (const Case& c : cases()) {
    auto it = recorder.times.find(c.name());
    if (it == recorder.times.end()) continue;
    Result r;
    r.op = c.op;
    r.side = c.side;
    r.size = c.size;
    r.ms = it->second;
    r.fileBytes = caseFileBytes(config, c);
    if (memory && c.side != "literal" && len > 0) {
      r.peak = measureInChild(exe, c.name(), childArguments);
    }
    results.push_back(r);
  }
  printTable(stdout, results);
  if (!writeJson(summary, results)) {
    std::fprintf(stderr, "cannot write %s\n", summary.c_str());
    return 1;
  }
  std::printf("\nSummary written to %s\n", summary.c_str());
  return 0;
}
