// Ctrl-C: the first one asks the work in progress to stop (it keeps what it has done and
// saves it); a second one ends the process at once, for a user who will not wait.

#include "vellumoire/platform/signals.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace platform {
namespace {

volatile std::sig_atomic_t interruptSeen = 0;

extern "C" void onInterrupt(int) {
  if (interruptSeen) _exit(130);  // 128 + SIGINT, as a shell reports a process ended by it
  interruptSeen = 1;
}

}  // namespace

void watchInterrupts() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // file calls in progress go on; the work polls the flag
  sigaction(SIGINT, &action, nullptr);
}

bool interrupted() { return interruptSeen != 0; }

void clearInterrupted() { interruptSeen = 0; }

bool stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }
bool stdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

int terminalColumns() {
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    char* end = nullptr;
    long n = std::strtol(columns, &end, 10);
    if (end != columns && *end == '\0' && n > 0 && n <= 1000) return static_cast<int>(n);
  }
  return 80;
}

}  // namespace platform
