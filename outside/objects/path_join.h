#pragma once
// Where a picture's path joins its directory entry and its file name.

#include <cstddef>

// Whether a picture's path puts a '\' between its directory entry (of that length) and its
// file name: not after an empty directory, nor after one that ends with '\', '/' or ':'.
inline bool separatorAfter(const char* dir, std::size_t length) {
  if (length == 0) return false;
  char last = dir[length - 1];
  return last != '\\' && last != '/' && last != ':';
}
