#pragma once
// Message boxes go to a replaceable sink. The default sink prints "Caption: text" (in UTF-8)
// on standard error and answers IDOK.

#include <functional>

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/wintypes.h"

OUTSIDE_API int MessageBox(HWND owner, const char* text, const char* caption, unsigned style);

namespace platform {
using MessageSink = std::function<int(const char* text, const char* caption, unsigned style)>;
// Installs a sink; an empty function restores the default. Returns the previous sink.
OUTSIDE_API MessageSink setMessageSink(MessageSink sink);
}  // namespace platform
