#pragma once
// The side-by-side table of a run (ours, the peer, the limit, their ratios, peak memory), the
// scaling of each operation from one size to ten times that size, and the same as JSON.

#include <cstdio>
#include <string>
#include <vector>

#include "bench/peak_memory.h"

namespace bench {

struct Result {
  std::string op, side;
  int size = 0;
  double ms = -1;       // real time per run; -1 when not measured or failed
  Peak peak;
  long fileBytes = -1;  // the album file the case works on, when there is one
};

std::string machineDescription();
void printTable(std::FILE* out, const std::vector<Result>& results);
bool writeJson(const std::string& path, const std::vector<Result>& results);

}  // namespace bench
