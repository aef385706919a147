#pragma once
// Opening the album a command names, as the application would.

#include <string>

#include "cli/command.h"
#include "cli/session.h"

namespace cli {

// Opens the album of the argument. Returns 0 when it was read; otherwise prints one line that
// says why and returns the exit code (the usage code for a bad name, else the album status).
// With suggestNew, an album that does not exist is said to be made first with album new (the
// commands that fill an album are often the first a user tries).
// With toRead, an album that another program holds is opened for reading (OpenAlbum::openToRead).
int openAlbumArgument(Context& context, const std::string& arg, OpenAlbum& album,
                      bool suggestNew = false, bool toRead = false);

}  // namespace cli
