#include "outside/siblings/palette.h"

namespace palette {

namespace {
int opened = 0;
int closed = 0;
}  // namespace

void open() { ++opened; }

int close() {
  ++closed;
  return 1;
}

int openCalls() { return opened; }

int closeCalls() { return closed; }

}  // namespace palette
