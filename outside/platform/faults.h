#pragma once
// Inside the file door: every counted file call starts with enterFileCall, which counts it
// and carries out the test's plan (vellumoire/platform/files.h, fault injection).

#include "vellumoire/platform/files.h"

namespace platform::detail {

// Counts one call of `kind`. Ends the process (_exit(77)) when a crash is planned for this
// call. Returns 0 when the call goes on, or the error it must fail with (without doing
// anything else), which is then also the file error.
int enterFileCall(FileCall kind);

}  // namespace platform::detail
