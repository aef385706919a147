#pragma once
// The program's exit codes, each once: the album status codes (1 to 11) that a command exits
// with as the library gave them, and the program's own beyond them. The help, the manual page
// and the README's table are all this table.

#include <string>

#include "vellumoire/status.h"

namespace cli {

constexpr int EXIT_FAILED = 1;  // check, next, print, thumbnail, rmtab: not everything was done
constexpr int EXIT_USAGE = 64;
constexpr int EXIT_NOT_FOUND = 65;    // the album lacks the named tab, or the picture number
constexpr int EXIT_BAD_PICTURE = 66;  // a picture file that cannot be read or is no picture
constexpr int EXIT_UNAVAILABLE = 69;  // serve: the port cannot be listened on
constexpr int EXIT_OUT_OF_MEMORY = 71;

struct ExitCode {
  int code;
  const char* name;  // the name the code goes by in the program
  const char* text;  // what it means, for people
};

inline constexpr ExitCode EXIT_CODES[] = {
    {ALBUM_OK, "ALBUM_OK", "success"},
    {ALBUM_NO_GROUP, "ALBUM_NO_GROUP",
     "the tab group cannot be made (out of memory); for check, next, print and thumbnail: a "
     "picture is missing, nothing matched, printing failed, or no picture could be shown; for "
     "rmtab: the question was not answered yes"},
    {ALBUM_CANNOT_OPEN, "ALBUM_CANNOT_OPEN",
     "the album file cannot be opened (missing, or not readable)"},
    {ALBUM_READ_ERROR, "ALBUM_READ_ERROR", "the album file is damaged or cut short"},
    {ALBUM_NOT_SAVED, "ALBUM_NOT_SAVED", "the album was not saved"},
    {ALBUM_NO_NAME, "ALBUM_NO_NAME", "no file name"},
    {ALBUM_OLD_FORMAT, "ALBUM_OLD_FORMAT",
     "the file was written by a format level older than 14 (a file that does not begin as an "
     "album says \"not an album file\" with this code)"},
    {ALBUM_BAD_SIGNATURE, "ALBUM_BAD_SIGNATURE", "not an album file"},
    {ALBUM_NO_DICTIONARY, "ALBUM_NO_DICTIONARY",
     "the string dictionary cannot be made (out of memory)"},
    {ALBUM_NO_BAG_MANAGER, "ALBUM_NO_BAG_MANAGER",
     "the picture-file manager cannot be made (out of memory), or the dictionary failed during "
     "a merge"},
    {ALBUM_NOT_SAVEABLE, "ALBUM_NOT_SAVEABLE",
     "the album may not be changed there: another program holds it, its file is read-only, or "
     "it lies on the alternate picture path (every command that writes gives this code for "
     "these causes)"},
    {EXIT_USAGE, "EXIT_USAGE",
     "usage error: no command (the usage is printed), an unknown command (the nearest one is "
     "named), a missing or wrong argument"},
    {EXIT_NOT_FOUND, "EXIT_NOT_FOUND", "the album has no such tab, or no picture of that number"},
    {EXIT_BAD_PICTURE, "EXIT_BAD_PICTURE", "a picture file cannot be read or is not a picture"},
    {EXIT_UNAVAILABLE, "EXIT_UNAVAILABLE",
     "serve: the port cannot be listened on (in use, or not allowed)"},
    {EXIT_OUT_OF_MEMORY, "EXIT_OUT_OF_MEMORY", "out of memory while changing the album"},
};

// The text as the help and the manual page give it: for a file that is no picture, the
// formats that are pictures follow.
std::string exitCodeText(const ExitCode& exitCode);

}  // namespace cli
