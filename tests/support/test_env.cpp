// The Env of the test programs, put in force before the first test: the watching Env over the
// fault Env over the POSIX Env. Made in static storage: no allocation of the test programs
// (which a test may make fail) is needed for it.

#include <new>

#include "tests/support/fault_env.h"
#include "tests/support/watch_env.h"

namespace testing_support {
namespace {

alignas(FaultEnv) unsigned char faultStorage[sizeof(FaultEnv)];
alignas(WatchEnv) unsigned char watchStorage[sizeof(WatchEnv)];

[[maybe_unused]] const bool installed = [] {
  auto* faults = new (faultStorage) FaultEnv(platform::defaultEnv());
  auto* watch = new (watchStorage) WatchEnv(*faults);
  platform::setEnv(watch);
  return true;
}();

}  // namespace
}  // namespace testing_support
