#pragma once
// Message boxes go to the Env in force. The POSIX Env prints "Caption: text" (in UTF-8) on
// standard error and answers IDOK.

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/wintypes.h"

namespace platform {

OUTSIDE_API int MessageBox(platform::HWND owner, const char* text, const char* caption, unsigned style);

}  // namespace platform
