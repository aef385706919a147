#pragma once
// The calls of the Env (env.h), each written once, by group. Each entry is
//   X(result, name, (parameters), (arguments))
// and the Env's methods, the forwards of EnvWrapper, the free calls of files.h and the POSIX
// Env are all made from these lists, so that a call is added in one place (and given its
// body where it is implemented).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vellumoire/platform/files.h"
#include "vellumoire/platform/held_folder.h"
#include "vellumoire/platform/wintypes.h"

// The library's files by ANSI name (files.h): each call sets the error that lastFileError()
// reports; a free call of the same name goes to the Env in force.
#define VELLUMOIRE_ENV_ANSI_FILE_CALLS(X)                                                  \
  X(FileHandle, fileOpen, (const char* name, unsigned mode), (name, mode))                 \
  X(long, fileRead, (FileHandle f, void* buf, std::size_t n), (f, buf, n))                 \
  X(long, fileWrite, (FileHandle f, const void* buf, std::size_t n), (f, buf, n))          \
  X(int, fileSync, (FileHandle f), (f))                                                    \
  X(int, fileClose, (FileHandle f), (f))                                                   \
  X(long, fileSeek, (FileHandle f, long offset), (f, offset))                              \
  X(long, fileSize, (FileHandle f), (f))                                                   \
  X(int, fileRemove, (const char* name), (name))                                           \
  X(int, fileRename, (const char* from, const char* to), (from, to))                       \
  X(int, dosRemove, (const char* oemName), (oemName))                                      \
  X(int, dosRename, (const char* oemFrom, const char* oemTo), (oemFrom, oemTo))            \
  X(bool, fileExists, (const char* name), (name))                                          \
  X(bool, sameFile, (const char* a, const char* b), (a, b))                                \
  X(int, syncDirectoryOf, (const char* name), (name))                                      \
  X(int, lastFileError, (), ())                                                            \
  X(bool, refusedForAnotherOpen, (const char* name), (name))                               \
  X(std::string, hostPath, (const char* name), (name))

// The directory hold of a save (DirectoryHold in files.h): a token for releaseDirectory, or
// -1 when nothing is held. Reached through DirectoryHold only, with no free call.
#define VELLUMOIRE_ENV_SAVE_HOLD_CALLS(X)                                                  \
  X(int, holdDirectory, (const char* name), (name))                                        \
  X(void, releaseDirectory, (int token), (token))

// Host files by UTF-8 path (files.h): the program's listings and reads, and the caches shared
// with other programs. Each sets the file error; a free call of the same name.
#define VELLUMOIRE_ENV_HOST_FILE_CALLS(X)                                                  \
  X(bool, listDirectory, (const std::string& hostDir, std::vector<DirEntry>& out),         \
    (hostDir, out))                                                                        \
  X(bool, readHostFile, (const std::string& hostPath, std::string& out, std::size_t limit), \
    (hostPath, out, limit))                                                                \
  X(bool, hostFileInfo, (const std::string& hostPath, HostFileInfo& out), (hostPath, out)) \
  X(bool, makeHostFolders, (const std::string& hostPath, unsigned mode), (hostPath, mode)) \
  X(bool, replaceHostFile,                                                                 \
    (const std::string& hostPath, const void* data, std::size_t size, unsigned mode),      \
    (hostPath, data, size, mode))                                                          \
  X(int, removeStaleTemporaries, (const std::string& hostFolder), (hostFolder))           \
  X(bool, openedPlace, (const std::string& hostPath, HeldPlace& out), (hostPath, out))     \
  X(bool, readHeldFolder, (const std::string& hostDir, HeldFolder& out), (hostDir, out))

// The desktop's services (env.h says what each does).
#define VELLUMOIRE_ENV_DESKTOP_CALLS(X)                                                    \
  X(bool, readProfileFile, (const char* profileName, PieceSink& sink), (profileName, sink)) \
  X(Date, today, (), ())                                                                   \
  X(int, messageBox, (const char* text, const char* caption, unsigned style),              \
    (text, caption, style))                                                                \
  X(platform::HCURSOR, setCursor, (platform::HCURSOR cursor), (cursor))                                        \
  X(int, moduleCreation, (const char* name), (name))

// The sibling libraries' hand-overs (env.h).
#define VELLUMOIRE_ENV_SIBLING_CALLS(X)                                                    \
  X(void, paletteOpen, (), ())                                                             \
  X(int, paletteClose, (), ())                                                             \
  X(void, diagnosticsHandOver, (std::uint32_t storageHandle), (storageHandle))

// Every call of the Env, in the order of the groups above.
#define VELLUMOIRE_ENV_CALLS(X)     \
  VELLUMOIRE_ENV_ANSI_FILE_CALLS(X) \
  VELLUMOIRE_ENV_SAVE_HOLD_CALLS(X) \
  VELLUMOIRE_ENV_HOST_FILE_CALLS(X) \
  VELLUMOIRE_ENV_DESKTOP_CALLS(X)   \
  VELLUMOIRE_ENV_SIBLING_CALLS(X)
