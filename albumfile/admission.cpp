// The admission test of a new save target (see admission.h).

#include "albumfile/admission.h"

#include <new>

#include "outside/objects/stream.h"
#include "outside/platform/wintypes.h"
#include "outside/platform/files.h"

bool admitTarget(const char* name, bool* created) {
  *created = false;
  IStream* test = new (std::nothrow) IStream();
  if (test == nullptr) return false;
  bool existed = platform::fileExists(name);
  test->open(name, existed ? MODE_ALBUM_READWRITE : MODE_ALBUM_CREATE);
  bool admitted = !test->openFailed();
  test->close();
  delete test;
  *created = admitted && !existed;
  return admitted;
}
