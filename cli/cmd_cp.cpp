// album cp: copy pictures to another tab.

#include "cli/commands.h"
#include "cli/place_pictures.h"

namespace cli {

std::unique_ptr<Command> makeCpCommand() { return makePlaceCommand(false); }

}  // namespace cli
