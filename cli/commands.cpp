// The table of the album program's sub-commands, in the order the help lists them.

#include "cli/commands.h"

namespace cli {

// Builds the list of commands by calling each factory once and moving the result in, so the caller
// owns every command through the list. A command belongs to the program only if its factory is
// called here, and the order of the calls is the order of the list.
CommandList makeCommands() {
  CommandList list;
  list.push_back(makeNewCommand());
  list.push_back(makeShowCommand());
  list.push_back(makeAddCommand());
  list.push_back(makeImportCommand());
  list.push_back(makeRmtabCommand());
  list.push_back(makeRmCommand());
  list.push_back(makeMvCommand());
  list.push_back(makeCpCommand());
  list.push_back(makeRenameCommand());
  list.push_back(makeCaptionCommand());
  list.push_back(makeSortCommand());
  list.push_back(makeSwapCommand());
  list.push_back(makeFindCommand());
  list.push_back(makeNextCommand());
  list.push_back(makeMergeCommand());
  list.push_back(makeChpathCommand());
  list.push_back(makePrintCommand());
  list.push_back(makeCheckCommand());
  list.push_back(makeServeCommand());
  list.push_back(makeThumbnailCommand());
  list.push_back(makeHelpCommand());
  return list;
}

}  // namespace cli
