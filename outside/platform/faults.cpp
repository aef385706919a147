// The fault plan of the file door. Plain process state: a forked child inherits the counts
// and the plan of its parent at the moment of the fork, and may set its own plan afterwards
// (a crash loop forks, plans a crash at call N in the child, and looks at what is on disk).

#include <unistd.h>

#include <cerrno>

#include "outside/platform/faults.h"
#include "outside/platform/files_internal.h"

namespace platform {
namespace {

struct Plan {
  long nth = 0;        // 0 = none
  unsigned kinds = 0;  // the kinds whose calls count towards nth
  long seen = 0;       // calls of those kinds since the plan was made
};

struct FaultState {
  long calls = 0;  // every counted call since resetFaults()
  Plan fail;
  int failError = 0;
  bool hit = false;
  Plan crash;
};

FaultState state;

// True when this call of `kind` is the planned one.
bool reaches(Plan& plan, FileCall kind) {
  if (plan.nth <= 0 || (plan.kinds & kind) == 0) return false;
  plan.seen++;
  return plan.seen == plan.nth;
}

}  // namespace

void resetFaults() { state = FaultState{}; }

void failFileCallAt(long nth, int error, unsigned kinds) {
  state.fail = Plan{nth > 0 ? nth : 0, kinds, 0};
  state.failError = error != 0 ? error : EIO;  // a failure must carry an error
  state.hit = false;
}

void crashAtFileCall(long nth, unsigned kinds) { state.crash = Plan{nth > 0 ? nth : 0, kinds, 0}; }

long fileCallCount() { return state.calls; }

bool faultHit() { return state.hit; }

namespace detail {

int enterFileCall(FileCall kind) {
  state.calls++;
  if (reaches(state.crash, kind)) _exit(77);  // power cut: nothing flushed, nothing closed
  if (reaches(state.fail, kind)) {
    state.hit = true;
    setFileError(state.failError);
    return state.failError;
  }
  return 0;
}

}  // namespace detail
}  // namespace platform
