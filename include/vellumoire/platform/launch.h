#pragma once
// Starting another program without waiting for it (the desktop's opener for a web address),
// and leaving broken connections to the program that writes to them.

#include <string>
#include <vector>

#include "vellumoire/platform/export.h"

namespace platform {
// Runs argv[0] (looked for on PATH) with its arguments, detached from this process, its
// output thrown away. False when it could not be started.
OUTSIDE_API bool launchDetached(const std::vector<std::string>& argv);
// A write to a closed connection fails with EPIPE instead of ending the process.
OUTSIDE_API void ignoreBrokenPipes();
// True when no process of that id runs any more (one that runs, or that this process may not
// signal, may still be using what it left).
OUTSIDE_API bool processHasEnded(long process);
}  // namespace platform
