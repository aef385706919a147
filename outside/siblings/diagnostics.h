#pragma once
// The diagnostics library's hand-over: it receives a storage handle and the address of a
// second routine of its own, and releases the storage (through the Env in force).

#include <cstdint>

#include "vellumoire/platform/export.h"

namespace diagnostics {
using Routine = void (*)();
OUTSIDE_API void report();  // the second routine whose address is handed over
OUTSIDE_API void handOver(std::uint32_t storageHandle, Routine routine);
}  // namespace diagnostics
