/*
 * Each call fetches platform::env() anew; no state is kept here.
 */
#include "outside/siblings/palette.h"

#include "vellumoire/platform/env.h"

namespace palette {

void open() { platform::env().paletteOpen(); }

int close() { return platform::env().paletteClose(); }

}  // namespace palette
