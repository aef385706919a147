#pragma once
// Peak memory of one operation, measured in a fresh process so that figures never mix: the
// benchmark program starts itself with --child=<case>, which sets the case up, resets the
// kernel's high-water mark, runs the operation once and reports.

#include <string>
#include <vector>

namespace bench {

struct Peak {
  bool ok = false;
  long peakKiB = 0;    // the process's peak resident set while the operation ran
  long growthKiB = 0;  // that peak minus the resident set just before the operation
};

// In the parent: runs the case in a child process.
Peak measureInChild(const std::string& program, const std::string& caseName,
                    const std::vector<std::string>& arguments);
// In the child.
long residentKiB();       // VmRSS
long highWaterKiB();      // VmHWM
bool resetHighWater();    // the high-water mark becomes the current resident set
void reportPeak(const Peak& peak);  // one line on standard output

}  // namespace bench
