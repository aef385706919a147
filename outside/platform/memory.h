#pragma once
// Global memory blocks addressed by handles.

#include <cstdint>

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/wintypes.h"

namespace platform {

// 0 on failure; GMEM_ZEROINIT zero-fills
OUTSIDE_API platform::HGLOBAL GlobalAlloc(unsigned flags, platform::DWORD bytes);
OUTSIDE_API void* GlobalLock(platform::HGLOBAL block);                   // NULL for an unknown handle
OUTSIDE_API platform::BOOL GlobalUnlock(platform::HGLOBAL block);
OUTSIDE_API platform::HGLOBAL GlobalFree(platform::HGLOBAL block);  // 0 on success, the handle when it is unknown
OUTSIDE_API platform::DWORD GlobalSize(platform::HGLOBAL block);

// Gives an object of the caller's a global handle: GlobalFree of that handle calls
// release(object). 0 on failure (the object is then not adopted).
OUTSIDE_API platform::HGLOBAL globalAdopt(void* object, void (*release)(void*));
int liveGlobalBlocks();  // handles allocated and not yet freed (a walk of the global heap)
}  // namespace platform
