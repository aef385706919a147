/*
 * Turns a command's album argument into an open album, or into one error line and an exit code.
 */
#include "cli/open_argument.h"

#include <cerrno>

#include "vellumoire/status.h"
#include "vellumoire/platform/files.h"

namespace cli {

int openAlbumArgument(Context& context, const std::string& arg, OpenAlbum& album, bool suggestNew,
                      bool toRead) {
  std::string path;
  if (!albumPath(context, arg, path)) return EXIT_USAGE;
  int status = toRead ? album.openToRead(path) : album.open(path);
  if (status == ALBUM_OK) return 0;
  // lastFileError is read straight after fileExists, so only a file that is truly absent, not one
  // merely out of reach, brings the advice.
  if (suggestNew && status == ALBUM_CANNOT_OPEN && !platform::fileExists(path.c_str()) &&
      platform::lastFileError() == ENOENT) {
    reportError(
        context,
        arg + ": cannot be opened: no such file (make the album first: album new " + arg + ")");
    return status;
  }
  reportStatus(context, path, status);
  return refusalCode(status, path);
}

}  // namespace cli
