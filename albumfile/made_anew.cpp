// When a new album may take the place of a file that could not be read (see made_anew.h).

#include "albumfile/made_anew.h"

#include <cerrno>

#include "vellumoire/album.h"
#include "vellumoire/objects/stream.h"
#include "vellumoire/platform/files.h"

bool tooShortForAnAlbum(const IStream& stream) {
  return stream.isOpen() && stream.tell() + stream.remaining() < HEADER_SIZE;
}

bool surelyMissing(const char* name) {
  if (platform::fileExists(name)) return false;
  int error = platform::lastFileError();
  return error == ENOENT || error == ENOTDIR;
}
