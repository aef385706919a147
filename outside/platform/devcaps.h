#pragma once
// Device contexts and their capabilities.

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/wintypes.h"

namespace platform {

// LOGPIXELSX/Y, HORZRES, VERTRES; 0 for an unknown dc
OUTSIDE_API int GetDeviceCaps(platform::HDC dc, int index);

struct DeviceCaps {
  int dpiX;
  int dpiY;
  int width;   // page width in device units
  int height;  // page height in device units
};
platform::HDC registerDevice(const DeviceCaps& caps);  // 0 on failure
void updateDevice(platform::HDC dc, const DeviceCaps& caps);
void releaseDevice(platform::HDC dc);
}  // namespace platform
