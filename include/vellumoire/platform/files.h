#pragma once
// The one door to the file system. Every file call of the library goes through here, to the
// Env in force (env.h): the host's files by default, or a test's Env that fails a chosen call
// or keeps the files in memory.
//
// Names are ANSI (Windows-1252) as the library holds them: '\' and '/' both separate; a drive
// letter "X:" maps to the host directory of ALBUM_DRIVE_X, else to the folder driveForFolder
// mapped it to; a name that does not exist as
// written is resolved without regard to case, component by component.
//
// Sharing: an open with OF_SHARE_DENY_WRITE fails while another open (in this process or
// another) holds the file for writing, and while it is held, no other open may get write
// access. Such opens conflict even within one process and end with the open. A refused open
// fails with EBUSY and changes nothing (0x1021 empties the file only once it is admitted).
// A file that an open holds cannot be removed or renamed, nor replaced by a rename (EBUSY),
// as the desktop platform refuses to delete an open file.
//
// A picture's read (MODE_PICTURE_READ, OF_SHARE_DENY_NONE for reading only) takes no part in
// the sharing: it denies nothing, holds nothing against removal, rename or replacement, and
// does not wait for a save's directory hold (DirectoryHold). Pictures are not album files:
// nothing of the library writes them, and a save of an album never waits for, nor is refused
// by, a picture being read (a file read so that is read as it is, or as it was when opened).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vellumoire/platform/export.h"

namespace platform {

using FileHandle = int;  // -1 = none
constexpr FileHandle NO_FILE = -1;

// Every call sets the error (an errno value, 0 on success) that lastFileError() reports.
// OpenFile modes 0x20, 0x22, 0x1021, and 0x40 for pictures
OUTSIDE_API FileHandle fileOpen(const char* name, unsigned mode);
// bytes read (0 at end), -1 on error
OUTSIDE_API long fileRead(FileHandle f, void* buf, std::size_t n);
OUTSIDE_API long fileWrite(FileHandle f, const void* buf, std::size_t n);  // n, or -1 on error
OUTSIDE_API int fileSync(FileHandle f);                                    // 0 on success
OUTSIDE_API int fileClose(FileHandle f);                                   // 0 on success
OUTSIDE_API long fileSeek(FileHandle f, long offset);  // absolute; the offset or -1
OUTSIDE_API long fileSize(FileHandle f);                                   // -1 on error
OUTSIDE_API int fileRemove(const char* name);                              // 0 on success
// An existing target (found without regard to case, keeping its spelling) is replaced in one
// step. Two names of one file: nothing is moved and the rename fails with EEXIST.
OUTSIDE_API int fileRename(const char* from, const char* to);              // 0 on success
OUTSIDE_API bool fileExists(const char* name);
// True when both names reach the same host file (device and inode), whatever their spelling.
OUTSIDE_API bool sameFile(const char* a, const char* b);
// fsync of the directory that holds name; 0 on success
OUTSIDE_API int syncDirectoryOf(const char* name);
OUTSIDE_API int lastFileError();
// The last of the causes a failed save is told by (ENOSPC, EDQUOT, EACCES, EPERM, EROFS, EIO,
// ENOTUNIQ) that a file call on this thread met since the last ask, 0 when none; asking clears
// it. Unlike lastFileError, a later call that succeeds does not clear it. The error is the one
// the Env in force gave (env.h): a call that a program's or a test's Env fails tells its cause
// as the host's does.
OUTSIDE_API int takeFailureCause();

// Whether the last call refused on this file was refused because another open held it (an
// open, or a removal or rename of or onto it, failing with EBUSY), with no open of it for
// writing succeeding since. The album's status codes ("cannot be opened", "may not be saved",
// "was not saved") do not carry their cause, and the calls after the refusal change the last
// error: this tells the program that another program has the file open. Not a file call.
OUTSIDE_API bool refusedForAnotherOpen(const char* name);

// The host path (UTF-8) that name reaches: drive mapping and case resolution applied. For a
// name whose last components do not exist, the existing prefix is resolved and the rest kept.
// Empty when the name cannot be converted.
OUTSIDE_API std::string hostPath(const char* name);

// A library name as a person reads it (UTF-8): the host path of the file or folder when it
// exists, with the disk's own letter case ("\HOME\YOU\A.JPG" shows as /home/you/a.jpg);
// otherwise the name as stored, its references read back, with '/' between its parts (a
// drive name keeps its '\\'). Throws std::bad_alloc when memory runs out to look.
OUTSIDE_API std::string displayName(const char* name);

// A drive letter whose host directory is `hostFolder` (an absolute host path, UTF-8), so that a
// file in a folder of any path length has a short library name ("V:\\trip.alb"): a letter
// already mapped there, else the first of V, U, T, ..., A that maps nothing yet (its
// ALBUM_DRIVE_ variable is set nor this call mapped). 0 when every letter is taken. The letters
// it maps are the process's own, kept in a guarded table, not in the environment (which is
// only read): it may be called on any thread while others look names up, and a letter once
// mapped stays so until the process ends. A letter whose ALBUM_DRIVE_ variable is set stands
// for that variable's folder.
OUTSIDE_API char driveForFolder(const std::string& hostFolder);

// The user's home folder (host path): HOME, else the account's; empty when there is none.
OUTSIDE_API std::string homeFolder();

// The ids of the processes that have the file (a library name) open, as the host lists them
// (processes of other users it does not show are left out); empty when none can be told.
OUTSIDE_API std::vector<long> processesHolding(const char* name);

// A save holds the directory of its album for the whole of its replacement: from writing the
// temporary file to opening the saved album again. No other program (nor another thread) can
// open, remove or rename a file of that directory meanwhile: its call waits until the hold
// ends. So no program can open the album in the moment between the save letting go of it and
// its new file taking its place, and two saves into one directory never mix their temporary
// files. The holder's own file calls in the directory go on as usual. Where the directory
// cannot be locked, the hold does nothing and the share locks alone decide.
class OUTSIDE_API DirectoryHold {
 public:
  explicit DirectoryHold(const char* name);  // the directory that holds the file called name
  ~DirectoryHold();
  DirectoryHold(const DirectoryHold&) = delete;
  DirectoryHold& operator=(const DirectoryHold&) = delete;

 private:
  int token_;
};

// A walk over the files of many folders (the program's import and check): while one is alive
// on a thread, the look-ups without regard to case of that thread's file calls list each
// folder once and keep the listing, and keep the folder that each folder's name reached, so
// that n pictures of one folder named in another letter case cost one listing, not n. For a
// walk in which the folders do not change: an entry added or removed after its folder was
// listed is not seen by the case-blind look-ups that follow (a name spelled as the disk
// spells it is always found as it is). It is its thread's own: other threads list for
// themselves. One made while another is alive on the thread adds nothing. The album's own
// saves, removals and renames (the DOS names) never use it. Make it on the stack.
class OUTSIDE_API FolderListings {
 public:
  FolderListings();
  ~FolderListings();
  FolderListings(const FolderListings&) = delete;
  FolderListings& operator=(const FolderListings&) = delete;

 private:
  bool own_;
};

// The runtime library's DOS delete and rename. They take OEM (code page 850) names, as the
// library hands them (upper-cased, then converted), and reach the same host file as the ANSI
// name, also where the OEM conversion could not keep a character. dosRename gives 0 on success.
// dosRename replaces an existing target in one step, as fileRename does; a target that does
// not exist yet gets the spelling of OemToAnsi (upper case). A component that matches more
// than one entry (trip.alb and TRIP.ALB, or paš.alb and pas.alb) fails with ENOTUNIQ and
// nothing is touched: the OEM name cannot tell which of them the library meant.
OUTSIDE_API int dosRemove(const char* oemName);
OUTSIDE_API int dosRename(const char* oemFrom, const char* oemTo);

// Host directory listing (UTF-8 names, sorted, without "." and ".."), for the program's
// import and check. False when the directory cannot be read.
struct DirEntry {
  std::string name;
  bool isDirectory;
};
OUTSIDE_API bool listDirectory(const std::string& hostDir, std::vector<DirEntry>& out);
// Reads a whole host file (UTF-8 path) through the same door. False on failure; a file longer
// than limit is refused (EFBIG), not cut.
OUTSIDE_API bool readHostFile(const std::string& hostPath, std::string& out,
                              std::size_t limit = SIZE_MAX);

// Caches shared with other programs (the thumbnail cache), by host (UTF-8) path.
struct HostFileInfo {
  long long modified = 0;  // seconds since 1970 of the last change of the content
  long long size = 0;
  bool regular = false;    // a plain file (not a folder, device or pipe)
  bool folder = false;
  unsigned long long device = 0, inode = 0;  // the same pair: the same file, whatever its name
};
// False (with the file error set) when the file cannot be looked at.
OUTSIDE_API bool hostFileInfo(const std::string& hostPath, HostFileInfo& out);
// Makes the folder and those above it that are missing, each with `mode`. True when it
// exists as a folder afterwards.
OUTSIDE_API bool makeHostFolders(const std::string& hostPath, unsigned mode);
// Writes data to a new file beside hostPath (made with `mode`) and renames it over hostPath,
// so that a reader sees the old file or the new one, never a part. It is not synced: after a
// power cut an entry may be empty, and a cache then makes it again. False on failure, with
// the new file removed.
OUTSIDE_API bool replaceHostFile(const std::string& hostPath, const void* data, std::size_t size,
                                 unsigned mode);
// Removes the new files of replaceHostFile left in hostFolder by processes that are gone (a
// writer killed between writing and renaming): "<name>.tmp-<process>-<n>", plain files
// only. Gives how many it removed.
OUTSIDE_API int removeStaleTemporaries(const std::string& hostFolder);

// The runtime's path splitter with the DOS limits: drive 2 characters, directory 65, file name
// 8, extension 4 including its dot, each cut to its limit and terminated. Buffers: 3, 66, 9, 5.
OUTSIDE_API void splitPath(const char* path, char* drive, char* dir, char* fname, char* ext);

}  // namespace platform
