#pragma once
// Modules and their string tables: GetModuleHandle by module name and LoadString.

#include <cstddef>

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/wintypes.h"

namespace platform {

// 0 when no such module is registered
OUTSIDE_API platform::HINSTANCE GetModuleHandle(const char* moduleName);
// Copies text id of the module's table into buf (at most size - 1 characters, terminated);
// returns the number of characters copied, 0 when the id is not in the table.
OUTSIDE_API int LoadString(platform::HINSTANCE module, unsigned id, char* buf, int size);

struct StringEntry {
  unsigned id;
  const char* text;
};
// Registers a module with its string table (the table is not copied and must outlive the
// registration). Returns the module's instance handle, 0 on failure.
OUTSIDE_API platform::HINSTANCE registerModule(const char* moduleName, const StringEntry* table,
                                     std::size_t count);
OUTSIDE_API void unregisterModule(platform::HINSTANCE module);
}  // namespace platform
