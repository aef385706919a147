#pragma once
// Opening the album a command names, as the application would.

#include <string>

#include "cli/command.h"
#include "cli/session.h"

namespace cli {

// Opens the album of the argument. Returns 0 when it was read; otherwise prints one line that
// says why and returns the exit code (the usage code for a bad name, else the album status).
int openAlbumArgument(Context& context, const char* command, const std::string& arg,
                      OpenAlbum& album);

}  // namespace cli
