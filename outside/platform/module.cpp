// The registry of modules: each registered module has a name, an instance handle and a string
// table. Module names are found without regard to case, as the platform's module names are.
//
// The registry is a fixed table of static storage, so registering never allocates; it holds
// MAX_MODULES modules, and registering one more fails (0). Handles are never reused, so a
// handle that outlived its module finds nothing.

#include <cstring>

#include "outside/platform/module.h"
#include "vellumoire/platform/strings.h"

using platform::ansiUpperChar;
using platform::GetModuleHandle;
using platform::HINSTANCE;

namespace {

constexpr int MAX_MODULES = 32;
constexpr std::size_t MAX_NAME = 63;

struct Module {
  HINSTANCE handle;  // 0 = free slot
  char name[MAX_NAME + 1];
  const platform::StringEntry* table;
  std::size_t count;
};

Module gModules[MAX_MODULES];
HINSTANCE gNextHandle = 0x1000;

bool sameName(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (ansiUpperChar(static_cast<unsigned char>(*a)) != ansiUpperChar(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

Module* byHandle(HINSTANCE handle) {
  if (handle == 0) return nullptr;
  for (Module& m : gModules)
    if (m.handle == handle) return &m;
  return nullptr;
}

}  // namespace

HINSTANCE platform::GetModuleHandle(const char* moduleName) {
  if (moduleName == nullptr) return 0;
  for (const Module& m : gModules)
    if (m.handle != 0 && sameName(m.name, moduleName)) return m.handle;
  return 0;
}

int platform::LoadString(HINSTANCE module, unsigned id, char* buf, int size) {
  if (buf == nullptr || size <= 0) return 0;
  buf[0] = '\0';
  const Module* m = byHandle(module);
  if (m == nullptr || m->table == nullptr) return 0;
  for (std::size_t i = 0; i < m->count; ++i) {
    if (m->table[i].id != id || m->table[i].text == nullptr) continue;
    std::size_t n = std::strlen(m->table[i].text);
    if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
    std::memcpy(buf, m->table[i].text, n);
    buf[n] = '\0';
    return static_cast<int>(n);
  }
  return 0;
}

namespace platform {

HINSTANCE registerModule(const char* moduleName, const StringEntry* table, std::size_t count) {
  if (moduleName == nullptr || moduleName[0] == '\0' || std::strlen(moduleName) > MAX_NAME)
    return 0;
  if (table == nullptr && count != 0) return 0;
  if (GetModuleHandle(moduleName) != 0) return 0;  // one module per name
  for (Module& m : gModules) {
    if (m.handle != 0) continue;
    m.handle = gNextHandle++;
    std::strcpy(m.name, moduleName);
    m.table = table;
    m.count = count;
    return m.handle;
  }
  return 0;
}

void unregisterModule(HINSTANCE module) {
  if (Module* m = byHandle(module)) *m = Module{};
}

}  // namespace platform
