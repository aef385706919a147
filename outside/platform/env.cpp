// The Env in force, the free calls of files.h that go to it, and the wrapper that forwards
// to another Env.

#include "vellumoire/platform/env.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<Env*> inForce{nullptr};  // NULL: the default

}  // namespace

Env::~Env() = default;

Env& env() {
  Env* e = inForce.load(std::memory_order_acquire);
  return e != nullptr ? *e : defaultEnv();
}

Env* setEnv(Env* e) {
  Env* before = inForce.exchange(e, std::memory_order_acq_rel);
  return before != nullptr ? before : &defaultEnv();
}

// The free calls of files.h.
#define FREE_CALL(result, name, parameters, arguments) \
  result name parameters { return env().name arguments; }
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
