// Library load and unload, the module object, and the text routines.

#include "frame/library.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "outside/framework/module.h"
#include "outside/platform/memory.h"
#include "outside/platform/module.h"
#include "vellumoire/platform/strings.h"
#include "resources/texts.h"

using platform::GetModuleHandle;
using platform::GlobalAlloc;
using platform::GlobalFree;
using platform::GlobalLock;
using platform::GlobalUnlock;
using platform::GMEM_MOVEABLE;
using platform::GMEM_SHARE;
using platform::GMEM_ZEROINIT;
using platform::HGLOBAL;
using platform::HINSTANCE;
using platform::LoadString;
using platform::lstrcpy;
using platform::lstrlen;

TModule* libModule = nullptr;
// One a thread: a print made from a copy of the album on a job's thread loads its texts
// while the album's own thread loads others.
thread_local char textBuffer[TEXT_BUFFER_SIZE];

namespace {

HINSTANCE gInstance = 0;

}  // namespace

extern "C" int LIBMAIN(HINSTANCE instance, unsigned, unsigned, char*) {
  // The module object lives in one block of global memory, locked for its whole life; the
  // block goes with the library.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, sizeof(TModule));
  void* storage = block != 0 ? GlobalLock(block) : nullptr;
  if (storage == nullptr) {
    if (block != 0) GlobalFree(block);
    libModule = nullptr;
    return 0;
  }
  libModule = new (storage) TModule(ALBUM_MODULE_NAME, instance, nullptr);
  if (libModule->status != 0) {
    libModule->~TModule();
    GlobalUnlock(block);
    GlobalFree(block);
    libModule = nullptr;
    return 0;
  }
  return 1;
}

extern "C" int WEP(int /*exitReason*/) { return 1; }

char* loadText(int id) {
  // The module's handle is looked up by name once and kept. A handle is never given to another
  // module, so a kept handle finds this module's texts or nothing; when it finds nothing (the
  // module was registered again, or the text is not there) the name is looked up again.
  static std::atomic<HINSTANCE> module{0};
  HINSTANCE kept = module.load(std::memory_order_relaxed);
  if (kept != 0 && LoadString(kept, static_cast<unsigned>(id), textBuffer, TEXT_BUFFER_SIZE) != 0)
    return textBuffer;
  HINSTANCE found = GetModuleHandle(ALBUM_MODULE_NAME);
  module.store(found, std::memory_order_relaxed);
  if (LoadString(found, static_cast<unsigned>(id), textBuffer, TEXT_BUFFER_SIZE) == 0)
    textBuffer[0] = '\0';
  return textBuffer;
}

char* loadTextInto(char* dest, int id, int max) {
  loadText(id);
  int n = lstrlen(textBuffer);
  if (static_cast<std::int16_t>(n) <= static_cast<std::int16_t>(max)) lstrcpy(dest, textBuffer);
  return dest;
}

namespace {

// The library's string table is registered under its module name when the library is loaded,
// and LIBMAIN runs then; WEP runs when it is unloaded.
__attribute__((constructor)) void libraryLoaded() {
  gInstance = platform::registerModule(ALBUM_MODULE_NAME, albumStringTable(),
                                       static_cast<std::size_t>(albumStringCount()));
  LIBMAIN(gInstance, 0, 4096, nullptr);
}

__attribute__((destructor)) void libraryUnloaded() { WEP(0); }

}  // namespace
