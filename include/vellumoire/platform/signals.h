#pragma once
// Interrupts from the terminal (Ctrl-C).

namespace platform {
// The first SIGINT sets the interrupted flag; a second one ends the process at once with
// status 130. Safe to call more than once.
void watchInterrupts();
bool interrupted();
void clearInterrupted();  // for tests
bool stderrIsTerminal();
int terminalColumns();  // 80 when unknown
}  // namespace platform
