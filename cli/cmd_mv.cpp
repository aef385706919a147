// album mv: move pictures to another tab.

#include "cli/commands.h"
#include "cli/place_pictures.h"

namespace cli {

std::unique_ptr<Command> makeMvCommand() { return makePlaceCommand(true); }

}  // namespace cli
