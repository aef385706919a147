/*
 * Turns the measured results into a text table with a scaling section, and into a JSON file. Both
 * look up the sides of one operation and size through find(), which passes over results with a
 * negative time. The small formatters take the pointers it returns, null included, and give "-"
 * where there is nothing to show, so the table keeps its columns when a side was not measured.
 */
#include "bench/summary.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

namespace bench {
namespace {

// Returns the first match, so a repeated measurement of the same case does not replace the earlier
// one. The pointer leads into `results` and is valid as long as that vector is unchanged.
const Result* find(const std::vector<Result>& results, const std::string& op,
                   const std::string& side, int size) {
  for (const auto& r : results)
    if (r.op == op && r.side == side && r.size == size && r.ms >= 0) return &r;
  return nullptr;
}

std::string cpuName() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  // The value starts two characters after the colon, past the space: "model name : X1" gives "X1".
  while (std::getline(in, line))
    if (line.compare(0, 10, "model name") == 0) return line.substr(line.find(':') + 2);
  return "unknown CPU";
}

// Reads just the first entry, which on Linux is MemTotal in kB: "MemTotal: 16384000 kB" gives
// 16000. When the file cannot be read the result is 0.
long memTotalMiB() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long kib = 0;
  in >> key >> kib;
  return kib / 1024;
}

std::string ms(const Result* r) {
  if (!r) return "-";
  char buf[32];
  // Short times keep more digits: 3.14159 prints as "3.142" and 42.26 as "42.3".
  std::snprintf(buf, sizeof buf, r->ms < 10 ? "%.3f" : "%.1f", r->ms);
  return buf;
}

// Below 1 means that `a` was faster: 30 ms against 40 ms gives "0.75". A zero time in `b` gives
// "-" instead of a division by zero.
std::string ratio(const Result* a, const Result* b) {
  if (!a || !b || b->ms <= 0) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", a->ms / b->ms);
  return buf;
}

std::string mib(const Result* r) {
  if (!r || !r->peak.ok) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(r->peak.peakKiB) / 1024.0);
  return buf;
}

// Pictures per second, for the rows that time a number of pictures (the thumbnails: size is
// the number of photographs).
std::string perSecond(const Result* r) {
  if (!r || r->op.rfind("thumbs-", 0) != 0 || r->ms <= 0) return "-";
  char buf[32];
  // 200 photographs in 4000 ms give "50.0".
  std::snprintf(buf, sizeof buf, "%.1f", r->size * 1000.0 / r->ms);
  return buf;
}

// (op, size) rows and ops in the order the cases were registered.
std::vector<std::pair<std::string, int>> rows(const std::vector<Result>& results) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& r : results) {
    std::pair<std::string, int> key{r.op, r.size};
    bool seen = false;
    // A plain walk over the keys so far keeps them in order of first appearance, which a sorted
    // set would lose.
    for (const auto& k : out) seen = seen || k == key;
    if (!seen) out.push_back(key);
  }
  return out;
}

}  // namespace

std::string machineDescription() {
  struct utsname u {};
  ::uname(&u);
  std::ostringstream s;
  s << cpuName() << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " CPUs, " << memTotalMiB()
    << " MiB, " << u.sysname << " " << u.release;
  return s.str();
}

void printTable(std::FILE* out, const std::vector<Result>& results) {
  std::fprintf(out, "\nMachine: %s\n\n", machineDescription().c_str());
  // The widths here and in the row format below must stay the same, or the columns drift apart.
  std::fprintf(out, "%-22s %7s %10s %10s %10s %10s %10s %9s %9s %9s %9s %9s %9s %7s %7s\n",
               "operation", "size", "ours ms", "peer ms", "fts ms", "limit ms", "ref ms",
               "ours/peer", "ours/fts", "ours/lim", "ours MiB", "peer MiB", "file MiB",
               "ours/s", "peer/s");
  for (const auto& [op, size] : rows(results)) {
    const Result* ours = find(results, op, "ours", size);
    const Result* peer = find(results, op, "peer", size);
    const Result* fts = find(results, op, "fts", size);
    const Result* limit = find(results, op, "limit", size);
    // This side fills the "ref ms" column.
    const Result* literal = find(results, op, "literal", size);
    std::string file = "-";
    if (ours && ours->fileBytes >= 0) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(ours->fileBytes) / 1048576.0);
      file = buf;
    }
    std::fprintf(out, "%-22s %7d %10s %10s %10s %10s %10s %9s %9s %9s %9s %9s %9s %7s %7s\n",
                 op.c_str(), size, ms(ours).c_str(), ms(peer).c_str(), ms(fts).c_str(),
                 ms(limit).c_str(), ms(literal).c_str(), ratio(ours, peer).c_str(),
                 ratio(ours, fts).c_str(), ratio(ours, limit).c_str(), mib(ours).c_str(),
                 mib(peer).c_str(), file.c_str(), perSecond(ours).c_str(),
                 perSecond(peer).c_str());
  }
  std::fprintf(out, "\nScaling (time at 10x the size / time at 1x):\n");
  std::fprintf(out, "%-22s %-8s %s\n", "operation", "side", "steps");
  // The (operation, side) pairs, each listed once, so that a pair gets one line however many sizes
  // it was run at.
  std::vector<std::pair<std::string, std::string>> series;
  for (const auto& r : results) {
    std::pair<std::string, std::string> key{r.op, r.side};
    bool seen = false;
    for (const auto& k : series) seen = seen || k == key;
    if (!seen) series.push_back(key);
  }
  for (const auto& [op, side] : series) {
    std::string steps;
    for (const auto& r : results) {
      if (r.op != op || r.side != side) continue;
      // A result of size 10000 is compared with the one of size 1000. The division drops a
      // remainder, so 1005 would look up 100; the test on r.size % 10 below rejects such pairs.
      const Result* small = find(results, op, side, r.size / 10);
      // Looking the result up again, instead of using `r`, leaves out a negative time.
      const Result* big = find(results, op, side, r.size);
      if (!small || !big || r.size % 10 != 0 || small->ms <= 0) continue;
      char buf[64];
      // 2 ms at size 1000 and 21 ms at 10000 give "1000->10000: 10.5"; about 10 means that time
      // grows in step with size.
      std::snprintf(buf, sizeof buf, "%s%d->%d: %.1f", steps.empty() ? "" : ", ", small->size,
                    big->size, big->ms / small->ms);
      steps += buf;
    }
    if (!steps.empty()) std::fprintf(out, "%-22s %-8s %s\n", op.c_str(), side.c_str(), steps.c_str());
  }
  std::fflush(out);
}

// Unlike the table, this writes one entry per result, including those with a negative time. Memory
// readings that failed are written as -1.
bool writeJson(const std::string& path, const std::vector<Result>& results) {
  std::ofstream out(path);
  out << "{\n  \"machine\": \"" << machineDescription() << "\",\n  \"results\": [\n";
  for (std::size_t i = 0; i < results.size(); ++i) {
    const Result& r = results[i];
    const Result* peer = find(results, r.op, "peer", r.size);
    const Result* fts = find(results, r.op, "fts", r.size);
    const Result* limit = find(results, r.op, "limit", r.size);
    out << "    {\"op\": \"" << r.op << "\", \"side\": \"" << r.side << "\", \"size\": " << r.size
        << ", \"ms\": " << r.ms << ", \"peak_kib\": " << (r.peak.ok ? r.peak.peakKiB : -1)
        << ", \"growth_kib\": " << (r.peak.ok ? r.peak.growthKiB : -1)
        << ", \"file_bytes\": " << r.fileBytes;
    // Ratios go on the "ours" entries alone, and a key is left out when its partner is absent.
    if (r.side == "ours" && peer && r.ms >= 0) out << ", \"ours_per_peer\": " << r.ms / peer->ms;
    if (r.side == "ours" && fts && r.ms >= 0) out << ", \"ours_per_fts\": " << r.ms / fts->ms;
    if (r.side == "ours" && limit && r.ms >= 0) out << ", \"ours_per_limit\": " << r.ms / limit->ms;
    // perSecond() serves here as the test for whether a rate applies; the number is written
    // unrounded by it.
    if (perSecond(&r) != "-") out << ", \"pictures_per_second\": " << r.size * 1000.0 / r.ms;
    out << "}" << (i + 1 < results.size() ? "," : "") << "\n";
  }
  out << "  ]\n}\n";
  // A failed open or write leaves the stream in a failed state, so one test here covers the steps
  // before it.
  return static_cast<bool>(out);
}

}  // namespace bench
