#pragma once
// How many threads of work and how much memory the machine gives this process, and how a
// worker thread gives way to the others.

#include "vellumoire/platform/export.h"

namespace platform {
// The cores this process may run on (its CPU affinity, so that `taskset -c 0-3` gives 4), at
// least 1. Safe on several threads.
OUTSIDE_API int usableCores();
// The bytes of memory this process may use: the machine's, or its control group's limit where
// that is lower; 1 GB when neither can be read. Safe on several threads.
OUTSIDE_API long long usableMemory();
// The calling thread gives way to the process's other threads when the cores are all busy (a
// worker that makes pictures, so that the thread answering a person is not kept waiting):
// its scheduling weight is lowered (nice 5 above the process's). Nothing when it cannot be.
OUTSIDE_API void yieldToOtherThreads();
}  // namespace platform
