#pragma once
// The album status codes in words, for both faces: "not an album file", "cannot be opened:
// another program has the album open", ... and why an album that was read may not be saved
// in place.

#include <string>

class TAlbum;

namespace app {

// The status code in words, naming the cause where the file or the platform can tell it.
// `ansiPath` is the album file the status is about.
std::string statusWords(int status, const std::string& ansiPath);

// Why the save of the album at `ansiPath` failed, as far as the host tells: another program's
// open of it or of the save's temporary file, else what the disk said since the last
// platform::takeFailureCause (which this takes): "the disk is full", "no permission to list or
// write in the album's folder", ... "" when nothing tells. statusWords gives it after "was
// not saved: ".
std::string saveFailureCause(const std::string& ansiPath);

// Kept for statusWords: the error of the album's own stream when an open of `ansiPath` failed.
// The platform's last error cannot tell, since the album makes other file calls after the open
// (the profile, the new empty album).
void noteOpenFailure(const std::string& ansiPath, int error);

// Why an album that was read may not be saved in place ("" when it may): another program has
// it open, the file is read-only, or it lies on the alternate picture path's drive.
std::string readOnlyReason(const TAlbum& album, const std::string& ansiPath);

// Said when another program holds the album.
constexpr const char* ANOTHER_PROGRAM = "another program has the album open";

}  // namespace app
