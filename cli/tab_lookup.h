#pragma once
// Finding what a command names in an open album: a tab by its name, a picture by its number
// in a tab (from 1); and how a picture's path is shown.

#include <string>
#include <vector>

#include "app/edit.h"
#include "cli/command.h"

class TAlbum;
class TTab;
class TItem;

namespace cli {

// The tab of a command-line name (UTF-8), found as app::findTab finds it; on failure prints
// one line naming the album and the tab, and returns NULL.
TTab* tabArgument(Context& context, TAlbum& album, const std::string& albumArg,
                  const std::string& name);
// Picture number n (from 1) of tab; on failure prints one line that gives the range.
TItem* pictureArgument(Context& context, TTab& tab, long n);
// Pictures of tab by their numbers (from 1) as typed: "3", or a range "2-5", in the order
// given; each once. On failure prints one line (the range, or what is wrong) and returns false.
bool pictureListArgument(Context& context, TTab& tab, const std::vector<std::string>& numbers,
                         std::vector<TItem*>& pictures);
// A new tab name (UTF-8) as ANSI: 1 to 79 characters. Prints why not and returns false.
bool tabNameArgument(Context& context, const std::string& name, std::string& ansi);

// A picture's path as it is shown (displayPath): UTF-8, a host path with '/' between the parts.
std::string shownPath(const TItem& picture);
// The number (from 1) of the picture in its tab, 0 when it is not there.
int pictureNumber(const TTab& tab, const TItem& picture);

}  // namespace cli
