/*
 * Lets the command table create commands without seeing their classes, which can stay private to
 * their source files. Ownership passes to the caller as a pointer to the base class Command, whose
 * virtual destructor lets it be deleted through that type.
 */
#pragma once
// The factories of the album program's sub-commands, one file each (cmd_NAME.cpp).

#include <memory>

#include "cli/command.h"

namespace cli {

// A declaration here does not register a command; makeCommands must also call the factory.
std::unique_ptr<Command> makeNewCommand();
std::unique_ptr<Command> makeShowCommand();
std::unique_ptr<Command> makeAddCommand();
std::unique_ptr<Command> makeImportCommand();
std::unique_ptr<Command> makeRmtabCommand();
std::unique_ptr<Command> makeRmCommand();
std::unique_ptr<Command> makeMvCommand();
std::unique_ptr<Command> makeCpCommand();
std::unique_ptr<Command> makeRenameCommand();
std::unique_ptr<Command> makeCaptionCommand();
std::unique_ptr<Command> makeSortCommand();
std::unique_ptr<Command> makeSwapCommand();
std::unique_ptr<Command> makeFindCommand();
std::unique_ptr<Command> makeNextCommand();
std::unique_ptr<Command> makeMergeCommand();
std::unique_ptr<Command> makeChpathCommand();
std::unique_ptr<Command> makePrintCommand();
std::unique_ptr<Command> makeCheckCommand();
std::unique_ptr<Command> makeServeCommand();
std::unique_ptr<Command> makeThumbnailCommand();
std::unique_ptr<Command> makeHelpCommand();

}  // namespace cli
