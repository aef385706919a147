#pragma once
// Whether two picture files hold the same bytes, read in blocks through the platform's file
// door. Picture keys are 32-bit checksums of the content, so two different pictures can share
// a key; this tells them apart where both files can be read.

#include "vellumoire/platform/export.h"

enum class SameContent {
  Same,        // both files read to their end, byte for byte equal
  Different,   // both files could be read, and they differ (in size or in a byte)
  Unreadable,  // one of them could not be opened or read: the content cannot tell
  NoMemory,    // no memory for the blocks (or to resolve a name): nothing was learnt
};
OUTSIDE_API SameContent compareFileContents(const char* pathA, const char* pathB);
