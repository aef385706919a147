#pragma once
// The small vocabulary of the desktop platform that the album library was written for:
// handle types, flags and constants, with the values the library passes. They live in
// namespace platform, beside the platform's calls, so that they never meet an includer's own
// names (or the desktop platform's headers) in the global namespace.

#include <cstdint>

namespace platform {

using BOOL = int;
using UINT = unsigned;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;

using HINSTANCE = unsigned;  // module instance handle (0 = none)
using HWND = unsigned;       // window handle (0 = none)
using HCURSOR = unsigned;    // cursor handle (0 = none)
using HDC = unsigned;        // device context handle (0 = none)
using HGLOBAL = std::uint32_t;  // global memory handle (0 = none)

// Cursors (LoadCursor with a NULL instance).
constexpr unsigned IDC_ARROW = 0x7F00;
constexpr unsigned IDC_WAIT = 0x7F02;

// MessageBox styles and results.
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr int IDOK = 1;

// GetDeviceCaps indexes.
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int HORZRES = 8;   // page width in device units
constexpr int VERTRES = 10;  // page height in device units

// GlobalAlloc flags.
constexpr unsigned GMEM_MOVEABLE = 0x0002;
constexpr unsigned GMEM_ZEROINIT = 0x0040;
constexpr unsigned GMEM_SHARE = 0x2000;

// OpenFile flags.
constexpr unsigned OF_READ = 0x0000;
constexpr unsigned OF_WRITE = 0x0001;
constexpr unsigned OF_READWRITE = 0x0002;
constexpr unsigned OF_SHARE_DENY_WRITE = 0x0020;
constexpr unsigned OF_SHARE_DENY_NONE = 0x0040;
constexpr unsigned OF_CREATE = 0x1000;

// The three modes the album opens files with.
constexpr unsigned MODE_ALBUM_READ = OF_READ | OF_SHARE_DENY_WRITE;              // 0x20
constexpr unsigned MODE_ALBUM_READWRITE = OF_READWRITE | OF_SHARE_DENY_WRITE;    // 0x22
constexpr unsigned MODE_ALBUM_CREATE = OF_CREATE | OF_SHARE_DENY_WRITE | OF_WRITE;  // 0x1021
// A picture's file, read: it denies nothing and holds nothing (files.h).
constexpr unsigned MODE_PICTURE_READ = OF_READ | OF_SHARE_DENY_NONE;             // 0x40

}  // namespace platform
