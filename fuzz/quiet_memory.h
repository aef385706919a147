#pragma once
// The files of a fuzz target, in memory and set once for the process; a message box (the
// duplicate picture's, say) is answered without a word.

#include "tests/support/memory_env.h"
#include "vellumoire/platform/env.h"
#include "vellumoire/platform/wintypes.h"

namespace fuzzing {

class QuietEnv final : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  int messageBox(const char*, const char*, unsigned) override { return platform::IDOK; }
};

inline testing_support::MemoryEnv& quietMemory() {
  static testing_support::MemoryEnv* const files = [] {
    auto* made = new testing_support::MemoryEnv(platform::defaultEnv());
    platform::setEnv(new QuietEnv(*made));
    return made;
  }();
  return *files;
}

}  // namespace fuzzing
