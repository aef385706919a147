#pragma once
// The user's own folders: home and cache.

#include <string>

namespace platform {

// HOME, else the password database's home directory; empty when there is none.
std::string homeDirectory();
// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache; empty when there is no home.
std::string userCacheFolder();

}  // namespace platform
