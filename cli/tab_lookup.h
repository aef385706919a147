#pragma once
// Finding what a command names in an open album: a tab by its name, a picture by its number
// in a tab (from 1), the table-of-contents entry of a tab; and how a picture's path is shown.

#include <string>

#include "cli/command.h"

class TAlbum;
class TTab;
class TItem;
class TTOCItem;

namespace cli {

// Exit codes of the editing commands beyond the album status codes (1 to 11).
constexpr int EXIT_NOT_FOUND = 65;    // the album lacks the named tab, or the picture number
constexpr int EXIT_BAD_PICTURE = 66;  // a picture file that cannot be read or is no picture
constexpr int EXIT_OUT_OF_MEMORY = 71;

// The tab of that name (ANSI): one spelled exactly so first, else the first whose name
// differs only in letter case. NULL when there is none.
TTab* findTab(TAlbum& album, const std::string& ansiName);
// The same for a command-line name (UTF-8); on failure prints one line naming the album and
// the tab, and returns NULL.
TTab* tabArgument(Context& context, const char* command, TAlbum& album, const std::string& albumArg,
                  const std::string& name);
// Picture number n (from 1) of tab; on failure prints one line that gives the range.
TItem* pictureArgument(Context& context, const char* command, TTab& tab, long n);
// A new tab name (UTF-8) as ANSI: 1 to 79 characters. Prints why not and returns false.
bool tabNameArgument(Context& context, const char* command, const std::string& name,
                     std::string& ansi);
// Whether tab already holds a picture of the same path: the album's reason to refuse adding
// it. When addItem refuses a picture that the tab does not hold, memory ran out.
bool tabHoldsPathOf(TTab& tab, const TItem& picture);
// The table-of-contents entry that stands for tab, NULL when the table has none.
TTOCItem* entryOfTab(TAlbum& album, const TTab* tab);

// A picture's path as it is shown (displayPath): UTF-8, a host path with '/' between the parts.
std::string shownPath(const TItem& picture);
// A tab's name as it is shown (UTF-8).
std::string shownName(const TTab& tab);
// The number (from 1) of the picture in its tab, 0 when it is not there.
int pictureNumber(const TTab& tab, const TItem& picture);

}  // namespace cli
