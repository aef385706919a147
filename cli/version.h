#pragma once
// The program's version: the project's, as the build gives it (CMake's project VERSION).

namespace cli {
constexpr const char* PROGRAM_VERSION = ALBUM_VERSION;
}
