#include "cli/open_argument.h"

#include "vellumoire/status.h"

namespace cli {

int openAlbumArgument(Context& context, const char* command, const std::string& arg,
                      OpenAlbum& album) {
  std::string path;
  if (!albumPath(context, command, arg, path)) return EXIT_USAGE;
  int status = album.open(path);
  if (status != ALBUM_OK) {
    reportStatus(context, command, path, status);
    return status;
  }
  return 0;
}

}  // namespace cli
