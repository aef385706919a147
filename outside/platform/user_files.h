#pragma once
// The user's own files beside the albums, by host (UTF-8) path: the home and cache folders,
// a file's time and size, making folders, and replacing a small file in one step (for caches
// shared with other programs, such as the thumbnail cache).

#include <cstddef>
#include <string>

namespace platform {

// HOME, else the password database's home directory; empty when there is none.
std::string homeDirectory();
// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache; empty when there is no home.
std::string userCacheFolder();

struct HostFileInfo {
  long long modified = 0;  // seconds since 1970 of the last change of the content
  long long size = 0;
  bool regular = false;    // a plain file (not a folder, device or pipe)
};
// False (with the file error set) when the file cannot be looked at.
bool hostFileInfo(const std::string& hostPath, HostFileInfo& out);

// Makes the folder and those above it that are missing, each with `mode`. True when it
// exists as a folder afterwards.
bool makeHostFolders(const std::string& hostPath, unsigned mode);

// Writes data to a new file beside hostPath (made with `mode`) and renames it
// over hostPath, so that a reader sees the old file or the new one, never a part (it is not
// synced: after a power cut a cache entry may be empty, and is then made again). Counted
// as file calls (WRITE for the writing, RENAME for the replacement). False on failure, with
// the new file removed.
bool replaceHostFile(const std::string& hostPath, const void* data, std::size_t size, unsigned mode);

}  // namespace platform
