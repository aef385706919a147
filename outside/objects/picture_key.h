#pragma once
// The key of a picture file: the CRC-32 of its whole content, read in blocks through the
// platform's file door.

#include <cstdint>

enum class FileKey {
  Read,        // *key is the checksum of the whole content
  Unreadable,  // the file could not be opened or read: the caller keys the picture by its path
  NoMemory,    // no memory for the block: no key at all (a path key would be a wrong key)
};
FileKey pictureKeyOfFile(const char* path, std::uint32_t* key);
