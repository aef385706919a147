// The admission test of a new save target (see admission.h).

#include "albumfile/admission.h"

#include <memory>
#include <new>

#include "albumfile/made_anew.h"
#include "albumfile/replace.h"
#include "vellumoire/objects/stream.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"

using platform::MODE_ALBUM_CREATE;
using platform::MODE_ALBUM_READWRITE;

bool admitTarget(const char* name, bool* created) {
  *created = false;
  std::unique_ptr<IStream> test(new (std::nothrow) IStream());
  if (test == nullptr) return false;
  // A look-up that fails for another cause than "no such file" counts as an existing file:
  // the create mode would empty it.
  bool existed = !surelyMissing(name);
  test->open(name, existed ? MODE_ALBUM_READWRITE : MODE_ALBUM_CREATE);
  bool admitted = !test->openFailed();
  test->close();
  test.reset();
  *created = admitted && !existed;
  // An open can fail after it made the file: the refused test leaves nothing behind.
  if (!admitted && !existed && platform::fileExists(name)) runtimeRemove(name);
  return admitted;
}
