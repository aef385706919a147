// MERGEALBUMS: album files merged, one after the other, into a target album file, with a
// progress meter that the user can cancel. The target is saved after every source but the
// last, so that its file holds the merge so far, and once more at the end.

#include <memory>
#include <new>

#include "vellumoire/album.h"
#include "outside/platform/guard.h"
#include "frame/library.h"
#include "albumfile/dir_part.h"
#include "merge/batch_album.h"
#include "merge/dictionary_state.h"
#include "outside/framework/module.h"
#include "vellumoire/objects/bagmngr.h"
#include "outside/platform/cursor.h"
#include "vellumoire/platform/strings.h"
#include "vellumoire/meter/meter.h"
#include "outside/siblings/palette.h"
#include "resources/texts.h"

using platform::AnsiUpper;
using platform::HCURSOR;
using platform::IDC_WAIT;
using platform::LoadCursor;
using platform::lstrcat;
using platform::lstrcmp;
using platform::lstrcpy;
using platform::lstrlen;
using platform::SetCursor;

namespace {

// A source of this name keeps its picture paths when a new picture path is given: the file's
// own name, in any letter case, and only that name (~qmwin.album is another file).
constexpr const char* KEEPS_ITS_PATHS = "~QMWIN.ALB";

bool keepsItsPaths(const char* source) {
  const char* name = namePart(source);
  if (lstrlen(name) != lstrlen(KEEPS_ITS_PATHS)) return false;
  char upper[ALBUM_PATH_SIZE];
  lstrcpy(upper, name);
  AnsiUpper(upper);
  return lstrcmp(upper, KEEPS_ITS_PATHS) == 0;
}

// "Merging album summer_holidays.alb" on the meter's second line: the source's own name
// (a path holds at most 79 characters, so the text fits). The meter copies the text.
void showSource(TMetrDlg& meter, const char* source) {
  char text[TEXT_BUFFER_SIZE + ALBUM_PATH_SIZE] = "";
  loadTextInto(text, TXT_MERGING_ALBUM, TEXT_BUFFER_SIZE - 1);
  lstrcat(text, namePart(source));
  meter.setMessage(text);
}

// The parent window of the meter, made through the library's module object. NULL when it
// cannot be made: the meter then goes without a parent.
std::unique_ptr<TWindow> makeParentWindow() {
  if (libModule == nullptr) return nullptr;
  std::unique_ptr<TWindow> window(new (std::nothrow) TWindow(nullptr, nullptr, libModule));
  if (window != nullptr) libModule->MakeWindow(window.get());
  return window;
}

int mergeAlbums(const char* target, char** sources, int count, const char* picturePath,
                unsigned hwnd) {
  int status = batch::pathStatus(target);
  if (status != ALBUM_OK) return status;

  std::unique_ptr<TAlbum> album = batch::makeAlbum(target);
  if (album == nullptr) return ALBUM_NO_GROUP;
  status = album->initMerge(hwnd, 0);
  if (status != ALBUM_OK) return status;
  if (album->getPBagMngr() != nullptr) album->getPBagMngr()->setMergeMode(1);

  // The meter shows the first source until the loop names each; with no source at all it
  // shows no text, and the list is not read.
  const char* firstText = count > 0 && sources != nullptr && sources[0] != nullptr ? sources[0] : "";
  std::unique_ptr<TWindow> window = makeParentWindow();
  std::unique_ptr<TMetrDlg> meter(TMetrDlg::make(window.get(), window ? window->HWindow : 0,
                                                 firstText, loadText(TXT_MERGING_ALBUMS), 1));
  // Without a meter the merge goes on, only unseen and without a cancel.
  if (meter != nullptr) meter->show();

  for (int i = 0; i < count && status == ALBUM_OK && !dictionaryFailed(album->getPStrDict());
       ++i) {
    const char* source = sources != nullptr ? sources[i] : nullptr;
    status = batch::pathStatus(source);
    if (status != ALBUM_OK) break;
    if (meter != nullptr) showSource(*meter, source);

    std::unique_ptr<TAlbum> other = batch::makeAlbum(source);
    if (other == nullptr) {
      // Leaving the source out would report a merge that lacks it as done.
      status = ALBUM_NO_GROUP;
      break;
    }
    status = other->read(source, 0, hwnd, 1);
    if (status != ALBUM_OK) break;
    if (picturePath != nullptr && !keepsItsPaths(source)) {
      // A rewrite that could not be made (memory ran out, a directory text too long) shows
      // in the source's dictionary: a half-moved source is never merged.
      other->resetPaths(nullptr, picturePath);
      if (dictionaryFailed(other->getPStrDict())) {
        status = ALBUM_NO_BAG_MANAGER;
        break;
      }
    }
    if (album->merge(other.get(), 0, meter.get(), 1) == 0) break;
    other->closeFile();
    other.reset();

    if (i + 1 < count) {
      status = album->saveMerge(target, hwnd, 0);
      // Saved, but the target could not be held open again: another program may write it
      // now, and the next save would write over that blind. The target keeps this save.
      if (status == ALBUM_OK && album->writable == 0) status = ALBUM_NOT_SAVED;
    }
    if (meter != nullptr && meter->cancelled() != 0) break;
  }

  if (dictionaryFailed(album->getPStrDict())) status = ALBUM_NO_BAG_MANAGER;
  if (status == ALBUM_OK) status = batch::finishAlbum(album, target, hwnd, true);
  if (meter != nullptr) meter->close();
  return status;  // the meter, the window and an album still held are released here
}

}  // namespace

extern "C" int MERGEALBUMS(char* target, char** sources, int count, char* picturePath,
                           unsigned hwnd, int /*mergeMode: always 1*/, int* status) {
  palette::open();
  HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  int result = guarded<int>(ALBUM_NO_GROUP,
                       [&] { return mergeAlbums(target, sources, count, picturePath, hwnd); });
  if (status != nullptr) *status = result;
  SetCursor(previous);
  return palette::close();
}
