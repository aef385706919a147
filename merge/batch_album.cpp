// The albums of the batch entry points: made without a view, read in merge mode, saved once
// more at the end and deleted within the call.

#include "merge/batch_album.h"

#include <cerrno>
#include <cstdint>
#include <new>

#include "merge/dictionary_state.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/platform/strings.h"
#include "outside/siblings/diagnostics.h"

using platform::lstrlen;

namespace batch {

int pathStatus(const char* path) {
  if (path == nullptr || path[0] == '\0') return ALBUM_NO_NAME;
  if (lstrlen(path) > ALBUM_PATH_SIZE - 1) return ALBUM_CANNOT_OPEN;
  return ALBUM_OK;
}

std::unique_ptr<TAlbum> makeAlbum(const char* path) {
  TAlbum* album = new (std::nothrow) TAlbum(nullptr, path);
  // Without its stream an album could neither read its file nor, after a save, bind its
  // dictionary to it: it counts as not made.
  if (album != nullptr && (album->stream == nullptr || album->stream->error() == ENOMEM)) {
    delete album;
    album = nullptr;
  }
  return std::unique_ptr<TAlbum>(album);
}

int finishAlbum(std::unique_ptr<TAlbum>& album, const char* path, unsigned hwnd,
                bool mapDictionaryFailure) {
  int status = album->saveMerge(path, hwnd, 1);
  TStrDict* dict = album->getPStrDict();
  if (mapDictionaryFailure && dictionaryFailed(dict)) status = ALBUM_NO_BAG_MANAGER;
  std::uint32_t storage = 0;
  if (dict != nullptr) {
    storage = dict->handle();
    dict->setHandle(0);
  }
  album.reset();  // the dictionary goes with it; its storage does not
  diagnostics::handOver(storage, diagnostics::report);
  return status;
}

}  // namespace batch
