#pragma once
// The palette library's two calls around a batch merge, made through the Env in force.

#include "vellumoire/platform/export.h"

namespace palette {
OUTSIDE_API void open();
OUTSIDE_API int close();  // its result is what the batch merge returns
}  // namespace palette
