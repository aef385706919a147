#pragma once
// The host side of each call of the POSIX Env (env_posix.cpp puts them behind the Env): the
// file calls with the contract of files.h, the clock, the message box, the cursor and the
// profiles' files.

#include <cstddef>
#include <string>
#include <vector>

#include "outside/platform/clock.h"
#include "vellumoire/platform/env.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"

namespace platform::posix {

FileHandle fileOpen(const char* name, unsigned mode);
long fileRead(FileHandle f, void* buf, std::size_t n);
long fileWrite(FileHandle f, const void* buf, std::size_t n);
int fileSync(FileHandle f);
int fileClose(FileHandle f);
long fileSeek(FileHandle f, long offset);
long fileSize(FileHandle f);
int fileRemove(const char* name);
int fileRename(const char* from, const char* to);
int dosRemove(const char* oemName);
int dosRename(const char* oemFrom, const char* oemTo);
bool fileExists(const char* name);
bool sameFile(const char* a, const char* b);
int syncDirectoryOf(const char* name);
int lastFileError();
bool refusedForAnotherOpen(const char* name);
std::string hostPath(const char* name);
bool listDirectory(const std::string& hostDir, std::vector<DirEntry>& out);
bool readHostFile(const std::string& hostPath, std::string& out, std::size_t limit);
bool hostFileInfo(const std::string& hostPath, HostFileInfo& out);
bool makeHostFolders(const std::string& hostPath, unsigned mode);
bool replaceHostFile(const std::string& hostPath, const void* data, std::size_t size, unsigned mode);
int removeStaleTemporaries(const std::string& hostFolder);
int holdDirectory(const char* name);  // -1 when nothing is held
void releaseDirectory(int token);

bool readProfileFile(const char* profileName, PieceSink& sink);
// ALBUM_TODAY=YYYY-MM-DD when it is set and a real date, else the host's local date.
Date today();
// Prints "Caption: text" (in UTF-8) on standard error and answers IDOK.
int messageBox(const char* text, const char* caption, unsigned style);
HCURSOR setCursor(HCURSOR cursor);

}  // namespace platform::posix
