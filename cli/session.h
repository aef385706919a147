#pragma once
// What every album command shares: turning arguments into the library's ANSI texts, opening
// an album as the application would (with the headless view), saving it, and saying in words
// what a status code or an action's outcome means.

#include <memory>
#include <string>

#include "app/outcome.h"
#include "app/status_words.h"
#include "app/text.h"
#include "cli/command.h"
#include "vellumoire/notebook/notebook.h"

class TAlbum;

namespace cli {

// A file argument as the library's path: '/' becomes '\', ANSI, at most 79 characters.
// On failure prints one line naming the command and the file, and returns false.
bool albumPath(Context& context, const std::string& arg, std::string& path);
// A picture file argument: its absolute host path as the library's path (at most 255).
bool picturePath(Context& context, const std::string& arg, std::string& path);

// A directory argument as the user types it on the host, in the library's form: absolute,
// '\' separators, no closing '\'.
bool directoryPath(Context& context, const std::string& arg, std::string& path);

// True when the file exists and holds no byte at all: it holds no album, and a new one may be
// made in its place (an interrupted save of a new album leaves such a file).
bool emptyFile(const std::string& ansiPath) noexcept;

// One line on standard error: "album COMMAND: FILE: words".
void reportStatus(Context& context, const std::string& ansiPath, int status);
void reportError(Context& context, const std::string& what);
// Said first by a command that reads an album another program holds: what it shows is the
// album as its file holds it now, and the holder may change it.
void reportHeldByAnother(Context& context, const std::string& albumArg);
// The exit code of a refused open or save of the album at ansiPath: the library's status as
// it came, except for the two causes that every command that writes tells alike, whichever
// library call met them (an open, a save in place, a merge's or a rewrite's save): another
// program holds the album, or its file is read-only. Both give ALBUM_NOT_SAVEABLE.
int refusalCode(int status, const std::string& ansiPath);
// True when the album's file can be read but not written. A save that replaces the file (a
// merge's, a rewrite's) would otherwise put a new file in its place, as the folder allows.
bool readOnlyFile(const std::string& ansiPath);
// An action's outcome as the exit code: 0 when done, else the code of its kind (the album
// status code itself for a status).
int exitCode(const app::Outcome& outcome);
// The same, after saying on standard error what went wrong: "album COMMAND: [SUBJECT: ]words".
int finish(Context& context, const app::Outcome& outcome, const std::string& subject = "");

// A UTF-8 text as a JSON string, quotes included (", \ and control characters escaped).
std::string jsonText(const std::string& utf8);

// Said (after the file's name) when a save was made but the saved file could not be opened
// again: the save stands, and the album may not be saved there again.
constexpr const char* SAVED_BUT_NOT_HELD =
    "the album was saved, but it could not be held open afterwards (another program may "
    "change it now)";

// An album opened as the application would: a headless view and initialize.
class OpenAlbum {
 public:
  OpenAlbum();
  ~OpenAlbum();
  OpenAlbum(const OpenAlbum&) = delete;
  OpenAlbum& operator=(const OpenAlbum&) = delete;

  // Opens the album; returns its status. Status 0 means the file was read.
  int open(const std::string& ansiPath);
  // For a command that only reads: as open, and when another program holds the album (it
  // denies writing, not reading), opens it for reading only without a claim of its own, so
  // that the holder goes on; heldByAnother() then tells, and the album is not writable.
  int openToRead(const std::string& ansiPath);
  bool heldByAnother() const { return heldByAnother_; }
  // Saves in place. Refused (returns 4 and prints why) when the file was not read, so that an
  // album that could not be read is never written over. Prints a failure on standard error,
  // and SAVED_BUT_NOT_HELD after a save that was made but could not hold the file open again.
  int save(Context& context);

  TAlbum* album() const { return album_; }
  NOTEBOOK& view() { return view_; }
  int status() const { return status_; }
  const std::string& path() const { return path_; }
  // Why an album that was read may not be saved in place ("" when it may): another program
  // has it open, the file is read-only, or it lies on the alternate picture path's drive.
  const std::string& readOnlyReason() const { return readOnlyReason_; }

 private:
  NOTEBOOK view_;
  TAlbum* album_ = nullptr;
  int status_ = -1;
  std::string path_;
  std::string readOnlyReason_;
  bool heldByAnother_ = false;
};

}  // namespace cli
