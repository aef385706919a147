// Device contexts and their capabilities: a device (the printer) registers what it offers and
// GetDeviceCaps reads it back. The table is of static storage and holds MAX_DEVICES devices;
// registering one more fails (0). Handles are never reused.

#include "outside/platform/devcaps.h"

using platform::HDC;
using platform::HORZRES;
using platform::LOGPIXELSX;
using platform::LOGPIXELSY;
using platform::VERTRES;

namespace {

constexpr int MAX_DEVICES = 16;

struct Device {
  HDC dc;  // 0 = free slot
  platform::DeviceCaps caps;
};

Device gDevices[MAX_DEVICES];
HDC gNextDc = 0x100;

Device* find(HDC dc) {
  if (dc == 0) return nullptr;
  for (Device& d : gDevices)
    if (d.dc == dc) return &d;
  return nullptr;
}

}  // namespace

int platform::GetDeviceCaps(HDC dc, int index) {
  const Device* d = find(dc);
  if (d == nullptr) return 0;
  switch (index) {
    case LOGPIXELSX:
      return d->caps.dpiX;
    case LOGPIXELSY:
      return d->caps.dpiY;
    case HORZRES:
      return d->caps.width;
    case VERTRES:
      return d->caps.height;
    default:
      return 0;
  }
}

namespace platform {

HDC registerDevice(const DeviceCaps& caps) {
  for (Device& d : gDevices) {
    if (d.dc != 0) continue;
    d.dc = gNextDc++;
    d.caps = caps;
    return d.dc;
  }
  return 0;
}

void updateDevice(HDC dc, const DeviceCaps& caps) {
  if (Device* d = find(dc)) d->caps = caps;
}

void releaseDevice(HDC dc) {
  if (Device* d = find(dc)) *d = Device{};
}

}  // namespace platform
