#pragma once
// Inside the file door: the host directory that a drive letter stands for.

#include <string>

namespace platform::detail {

// The host directory of drive `letter` ('A'..'Z'): the ALBUM_DRIVE_<letter> variable of the
// environment when it is set and not empty, else the folder driveForFolder mapped the letter
// to. False when the letter maps nothing. Safe on any thread (the table is guarded; the
// environment is only read).
bool driveFolder(char letter, std::string& dir);

}  // namespace platform::detail
