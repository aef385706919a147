#pragma once
// The host side of each call of the POSIX Env (env_posix.cpp puts them behind the Env): the
// file calls with the contract of files.h, the clock, the message box, the cursor and the
// profiles' files.

#include <cstddef>
#include <string>
#include <vector>

#include "outside/platform/clock.h"
#include "vellumoire/platform/env.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"

namespace platform::posix {

// The file calls (env_calls.h), with their contract of files.h.
#define VELLUMOIRE_POSIX_CALL(result, name, parameters, arguments) result name parameters;
VELLUMOIRE_ENV_ANSI_FILE_CALLS(VELLUMOIRE_POSIX_CALL)
VELLUMOIRE_ENV_SAVE_HOLD_CALLS(VELLUMOIRE_POSIX_CALL)  // holdDirectory: -1 when nothing is held
VELLUMOIRE_ENV_HOST_FILE_CALLS(VELLUMOIRE_POSIX_CALL)
#undef VELLUMOIRE_POSIX_CALL

// The desktop's calls but the module objects' (which the POSIX Env always admits).
bool readProfileFile(const char* profileName, PieceSink& sink);
// ALBUM_TODAY=YYYY-MM-DD when it is set and a real date, else the host's local date.
Date today();
// Prints "Caption: text" (in UTF-8) on standard error and answers IDOK.
int messageBox(const char* text, const char* caption, unsigned style);
platform::HCURSOR setCursor(platform::HCURSOR cursor);

}  // namespace platform::posix
