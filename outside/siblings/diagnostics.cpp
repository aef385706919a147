#include "outside/siblings/diagnostics.h"

#include "outside/platform/memory.h"

namespace diagnostics {

namespace {
int count = 0;
std::uint32_t last = 0;
}  // namespace

void report() {}

void handOver(std::uint32_t storageHandle, Routine routine) {
  ++count;
  last = storageHandle;
  (void)routine;
  // The storage handed over is the diagnostics library's now: it releases it.
  if (storageHandle != 0) GlobalFree(storageHandle);
}

int handOvers() { return count; }

std::uint32_t lastHandedHandle() { return last; }

}  // namespace diagnostics
