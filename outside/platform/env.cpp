// The Env in force, the free calls of files.h that go to it, and the wrapper that forwards
// to another Env.

#include "vellumoire/platform/env.h"

#include <atomic>
#include <string_view>

#include "outside/platform/files_internal.h"

namespace platform {
namespace {

// Sends the platform's free calls to one process-wide Env, held in an atomic pointer that setEnv
// swaps and env() reads afresh for each call. While the pointer is null, env() falls back to
// defaultEnv(). DirectoryHold ties a directory hold to an object's lifetime through the same
// route. EnvWrapper stands apart from the pointer: it passes each call on to its own target_, so a
// derived class need replace only the calls it wants to change.
std::atomic<Env*> inForce{nullptr};  // NULL: the default

}  // namespace

Env::~Env() = default;

// The acquire load pairs with the release half of the exchange in setEnv, so a thread that sees a
// new Env also sees the writes that built it. The reference does not keep the Env alive; whoever
// installed it must let calls in progress finish before destroying it.
Env& env() {
  Env* e = inForce.load(std::memory_order_acquire);
  return e != nullptr ? *e : defaultEnv();
}

// Null brings back the default. The result is never null, so it can be passed to a later setEnv to
// restore the earlier state: the first setEnv(&a) returns &defaultEnv(), and setEnv of that value
// undoes it. The Env that is replaced is not deleted and stays with its owner.
Env* setEnv(Env* e) {
  Env* before = inForce.exchange(e, std::memory_order_acq_rel);
  return before != nullptr ? before : &defaultEnv();
}

namespace {

// Whether a free call's error may tell why a save failed: every file call's but the two
// questions about earlier calls.
constexpr bool tellsACause(std::string_view call) {
  return call != "lastFileError" && call != "refusedForAnotherOpen";
}

}  // namespace

// The free calls of files.h. The error each leaves in the Env in force is noted as a save's
// cause (takeFailureCause), whichever Env made it.
#define FREE_CALL(result, name, parameters, arguments)                                   \
  result name parameters {                                                              \
    Env& in = env();                                                                    \
    result outcome = in.name arguments;                                                 \
    if constexpr (tellsACause(#name)) detail::noteFailureCause(in.lastFileError());     \
    return outcome;                                                                     \
  }
VELLUMOIRE_ENV_ANSI_FILE_CALLS(FREE_CALL)
VELLUMOIRE_ENV_HOST_FILE_CALLS(FREE_CALL)
#undef FREE_CALL

DirectoryHold::DirectoryHold(const char* name) : token_(env().holdDirectory(name)) {}

DirectoryHold::~DirectoryHold() {
  if (token_ >= 0) env().releaseDirectory(token_);
}

#define FORWARD(result, name, parameters, arguments) \
  result EnvWrapper::name parameters { return target_->name arguments; }
VELLUMOIRE_ENV_CALLS(FORWARD)
#undef FORWARD

}  // namespace platform
