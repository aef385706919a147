#pragma once
// album mv and album cp: one command, moving or copying pictures to another tab.

#include <memory>

#include "cli/command.h"

namespace cli {

std::unique_ptr<Command> makePlaceCommand(bool move);

}  // namespace cli
