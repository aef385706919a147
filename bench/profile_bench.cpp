// Reading settings from a large profile: a 1 MiB WIN.INI of many sections, with the wanted key
// in the last one, and a key that is nowhere (the whole file is read).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "outside/platform/profile.h"

using platform::GetProfileInt;
using platform::GetProfileString;

namespace {

// Writes the profile into a folder of its own and points the library there through the
// environment, so an instance must exist before the first lookup and live until the last.
class LargeProfile {
 public:
  LargeProfile() {
    char pattern[] = "/tmp/album-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir_ = pattern;
    ::setenv("ALBUM_WINDIR", dir_.c_str(), 1);
    std::string text;
    // The size is tested between sections, so the text passes 1 MiB by at most one section.
    for (int s = 0; text.size() < (1u << 20); ++s) {
      text += "[section" + std::to_string(s) + "]\r\n";
      for (int k = 0; k < 20; ++k)
        text += "key" + std::to_string(k) + " = some value of a setting, " + std::to_string(k) + "\r\n";
    }
    text += "[intl]\r\niDate=1\r\nsDate=.\r\n";
    bytes_ = text.size();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // any lookup.
    std::ofstream(dir_ + "/WIN.INI", std::ios::binary) << text;
  }
  ~LargeProfile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::size_t bytes() const { return bytes_; }

 private:
  std::string dir_;
  std::size_t bytes_ = 0;
};

void BM_KeyInTheLastSection(benchmark::State& state) {
  LargeProfile profile;
  // Room for the one-character value "." and its terminator.
  char out[3];
  for (auto _ : state) {
    // Section and key are spelled in another case than in the file.
    benchmark::DoNotOptimize(GetProfileString("INTL", "SDATE", "/", out, sizeof out));
  }
  // Counts the whole file for each lookup, so the rate reported is bytes of profile per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * profile.bytes()));
}
BENCHMARK(BM_KeyInTheLastSection)->Unit(benchmark::kMillisecond);

void BM_MissingKey(benchmark::State& state) {
  LargeProfile profile;
  // The section exists but holds only key0 to key19.
  for (auto _ : state) benchmark::DoNotOptimize(GetProfileInt("section7", "nokey", 0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * profile.bytes()));
}
BENCHMARK(BM_MissingKey)->Unit(benchmark::kMillisecond);

}  // namespace
