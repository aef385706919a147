#include "outside/siblings/diagnostics.h"

#include "vellumoire/platform/env.h"

namespace diagnostics {

void report() {}

void handOver(std::uint32_t storageHandle, Routine) {
  // The storage handed over is the diagnostics library's now: it releases it.
  platform::env().diagnosticsHandOver(storageHandle);
}

}  // namespace diagnostics
