// The POSIX Env: the host's files, clock, standard error and cursor state; the sibling
// libraries' stand-ins, which do nothing but release what is handed over to them.

#include "outside/platform/env_posix.h"

#include <new>

#include "outside/platform/memory.h"

using platform::GlobalFree;
using platform::HCURSOR;

namespace platform {
namespace {

class PosixEnv final : public Env {
 public:
#define HOST_CALL(result, name, parameters, arguments) \
  result name parameters override { return posix::name arguments; }
  VELLUMOIRE_ENV_ANSI_FILE_CALLS(HOST_CALL)
  VELLUMOIRE_ENV_SAVE_HOLD_CALLS(HOST_CALL)
  VELLUMOIRE_ENV_HOST_FILE_CALLS(HOST_CALL)
  HOST_CALL(bool, readProfileFile, (const char* profileName, PieceSink& sink), (profileName, sink))
  HOST_CALL(Date, today, (), ())
  HOST_CALL(int, messageBox, (const char* text, const char* caption, unsigned style), (text, caption, style))
  HOST_CALL(HCURSOR, setCursor, (HCURSOR cursor), (cursor))
#undef HOST_CALL

  int moduleCreation(const char*) override { return 0; }
  void paletteOpen() override {}
  int paletteClose() override { return 1; }
  void diagnosticsHandOver(std::uint32_t storageHandle) override {
    if (storageHandle != 0) GlobalFree(storageHandle);
  }
};

}  // namespace

Env& defaultEnv() {
  // Made in static storage, without allocating, and never destroyed: calls made while the
  // process ends (static destructors) still find it.
  alignas(PosixEnv) static unsigned char storage[sizeof(PosixEnv)];
  // The language runs this initialisation once, even when several threads make the first call
  // together. Only a pointer is static here, so no destructor is registered for the object. The
  // alignas above matters because a plain byte array need not be aligned for an object with
  // virtual functions.
  static PosixEnv* const posixEnv = new (storage) PosixEnv;
  return *posixEnv;
}

}  // namespace platform
