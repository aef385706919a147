// CHANGEALBUMPATHS: the picture paths stored in an album file rewritten, and the file saved.

#include <memory>

#include "vellumoire/album.h"
#include "outside/platform/guard.h"
#include "merge/batch_album.h"
#include "outside/platform/cursor.h"
#include "vellumoire/platform/strings.h"

using platform::AnsiUpper;
using platform::HCURSOR;
using platform::IDC_WAIT;
using platform::LoadCursor;
using platform::SetCursor;

namespace {

int changePaths(const char* oldPath, const char* newPath, const char* albumPath,
                unsigned hwnd) {
  int status = batch::pathStatus(albumPath);
  if (status != ALBUM_OK) return status;
  std::unique_ptr<TAlbum> album = batch::makeAlbum(albumPath);
  if (album == nullptr) return ALBUM_NO_GROUP;
  status = album->read(albumPath, 0, hwnd, 1);
  // Without a new path nothing is changed or written; the album read is released.
  if (status != ALBUM_OK || newPath == nullptr) return status;
  album->resetPaths(oldPath, newPath);
  return batch::finishAlbum(album, albumPath, hwnd, false);
}

}  // namespace

extern "C" unsigned CHANGEALBUMPATHS(char* oldPath, char* newPath, char* albumPath,
                                     unsigned hwnd, int* status) {
  if (oldPath != nullptr) AnsiUpper(oldPath);
  if (newPath != nullptr) AnsiUpper(newPath);
  if (albumPath != nullptr) AnsiUpper(albumPath);
  HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  int result = guarded<int>(ALBUM_NO_GROUP, [&] { return changePaths(oldPath, newPath, albumPath, hwnd); });
  if (status != nullptr) *status = result;
  return SetCursor(previous);
}
