#pragma once
// The limit: moving the same bytes through the file system and nothing else. Reading is in
// large blocks; writing is in large blocks followed by fsync, as a durable save needs.

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// Reads the whole file into `out`. False on any error.
bool rawRead(const std::string& path, std::vector<char>& out);
// Creates (or empties) the file, writes `data` and flushes it to disk. False on any error.
bool rawWrite(const std::string& path, const std::vector<char>& data);
// Copies a file (for scratch copies that an operation may change). False on any error.
bool copyFile(const std::string& from, const std::string& to);
long fileBytes(const std::string& path);  // -1 when it cannot be read

}  // namespace bench
