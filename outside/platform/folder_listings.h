#pragma once
// Inside the file door: the folders' listings and the folders reached that a thread keeps
// while it holds a FolderListings (files.h), for the look-ups without regard to case of its
// own file calls. Nothing here is shared between threads.

#include <string>
#include <utility>
#include <vector>

namespace platform::detail {

// The entries of a listed folder whose ANSI spelling, upper-cased, is one text: each as
// (ANSI spelling, host name).
using CaseBlindMatches = std::vector<std::pair<std::string, std::string>>;

// Whether this thread keeps listings now.
bool keepingListings();

// The entries of host folder `dir` whose upper-cased ANSI spelling is `upper`, from the
// listing kept for it (read now when there is none yet). NULL when this thread keeps no
// listings or the folder cannot be listed: the caller then lists it itself. `none` is what is
// given for a listed folder without such entries.
const CaseBlindMatches* keptMatches(const std::string& dir, const std::string& upper);

// The host folder that a folder's name (as written, with its drive or root) reached, kept
// from an earlier look-up of this thread; NULL when there is none.
const std::string* keptFolder(const std::string& written);
void keepFolder(const std::string& written, const std::string& host);

}  // namespace platform::detail
