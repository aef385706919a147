#pragma once
// Interrupts from the terminal (Ctrl-C).

#include "vellumoire/platform/export.h"

namespace platform {
// The first SIGINT sets the interrupted flag; a second one ends the process at once with
// status 130. Safe to call more than once.
OUTSIDE_API void watchInterrupts();
OUTSIDE_API bool interrupted();
void clearInterrupted();  // for tests
OUTSIDE_API bool stderrIsTerminal();
OUTSIDE_API bool stdinIsTerminal();  // a person can be asked
OUTSIDE_API int terminalColumns();  // 80 when unknown
}  // namespace platform
