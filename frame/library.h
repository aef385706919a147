#pragma once
// Library load and unload, the module object, and the resource texts.

#include "vellumoire/api.h"
#include "vellumoire/entry_points.h"
#include "vellumoire/platform/wintypes.h"

class TModule;

constexpr const char* ALBUM_MODULE_NAME = "ALBUM_VX";
constexpr int TEXT_BUFFER_SIZE = 256;

extern TModule* libModule;              // NULL when the module object could not be made
extern thread_local char textBuffer[TEXT_BUFFER_SIZE];  // the shared text buffer, one a thread

// Loads text id into textBuffer and returns textBuffer.
char* loadText(int id);
// Loads text id into textBuffer; when its length is at most max (signed 16-bit comparison),
// copies it with its terminator to dest (max + 1 bytes). Returns dest in every case.
char* loadTextInto(char* dest, int id, int max);
