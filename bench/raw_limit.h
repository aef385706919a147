#pragma once
// The limit: moving the same bytes through the file system and nothing else. Reading is in
// large blocks; writing is in large blocks followed by fsync. A save's limit is the same kind
// of write as the save itself: a durable replacement of the file (a new file written and
// flushed beside it, renamed over it, and the directory flushed), since an album written over
// in place would be lost by a crash half way.

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// Reads the whole file into `out`. False on any error.
bool rawRead(const std::string& path, std::vector<char>& out);
// Creates (or empties) the file, writes `data` and flushes it to disk. False on any error.
bool rawWrite(const std::string& path, const std::vector<char>& data);
// Replaces the file with `data` as a durable save does: writes `path`.new, flushes it, renames
// it over `path` and flushes the directory. False on any error (the new file is removed).
bool rawReplace(const std::string& path, const std::vector<char>& data);
// Copies a file (for scratch copies that an operation may change). False on any error.
bool copyFile(const std::string& from, const std::string& to);
long fileBytes(const std::string& path);  // -1 when it cannot be read

}  // namespace bench
