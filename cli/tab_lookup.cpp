/*
 * Turns what a user types into tabs and pictures of an open album. Names are converted to ANSI
 * before the lookup, and picture numbers count from 1 while the containers count from 0. A refused
 * argument has its reason printed here and comes back as NULL or false, so the caller need not
 * print again.
 */
#include "cli/tab_lookup.h"

#include <ostream>

#include "vellumoire/album.h"
#include "app/text.h"
#include "cli/session.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

namespace cli {

TTab* tabArgument(Context& context, TAlbum& album, const std::string& albumArg,
                  const std::string& name) {
  std::string ansi, why;
  if (!app::ansi(name, ansi, why)) {
    reportError(context, why);
    return nullptr;
  }
  TTab* tab = app::findTab(album, ansi);
  if (tab == nullptr)
    reportError(context, albumArg + ": the album has no tab named '" + name + "'");
  return tab;
}

// A tab without a container counts as having no pictures. n stays a long until the range check has
// passed, so the cast to int cannot cut it short.
TItem* pictureArgument(Context& context, TTab& tab, long n) {
  CAN* pictures = tab.getCan();
  int count = pictures != nullptr ? pictures->count() : 0;
  if (n < 1 || n > count) {
    std::string range = count == 0   ? "the tab has no pictures"
                        : count == 1 ? "the tab has 1 picture"
                                     : "pictures are numbered 1 to " + std::to_string(count);
    reportError(context, "tab '" + app::tabNameOf(tab) + "' has no picture " + std::to_string(n) +
                             ": " + range);
    return nullptr;
  }
  return static_cast<TItem*>(pictures->at(static_cast<int>(n - 1)));
}

namespace {

bool wholeNumber(const std::string& text, long& n) {
  // Nine digits give at most 999999999, which fits a 32-bit long, so the sum below cannot
  // overflow.
  if (text.empty() || text.size() > 9) return false;
  n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool pictureListArgument(Context& context, TTab& tab, const std::vector<std::string>& numbers,
                         std::vector<TItem*>& pictures) {
  pictures.clear();
  std::vector<bool> named(static_cast<std::size_t>(tab.getCan() != nullptr ? tab.getCan()->count() : 0));
  for (const std::string& text : numbers) {
    std::size_t dash = text.find('-');
    long first = 0, last = 0;
    // "3" gives 3 and 3, "2-5" gives 2 and 5. "-3" has an empty first part and "2-5-7" a second
    // part "5-7", so both are refused.
    bool ok = dash == std::string::npos
                  ? wholeNumber(text, first) && (last = first, true)
                  : wholeNumber(text.substr(0, dash), first) && wholeNumber(text.substr(dash + 1), last);
    if (!ok || last < first) {
      reportError(context, "'" + text + "' is no picture number (write 3, or 2-5 for a range)");
      return false;
    }
    for (long n = first; n <= last; ++n) {
      // This must come before named is indexed: it refuses 0 and numbers past the count, and so
      // ends "1-999999999" at the first missing picture.
      TItem* picture = pictureArgument(context, tab, n);
      if (picture == nullptr) return false;
      if (named[static_cast<std::size_t>(n - 1)]) {
        reportError(context, "picture " + std::to_string(n) + " of tab '" + app::tabNameOf(tab) +
                                 "' is named twice");
        return false;
      }
      named[static_cast<std::size_t>(n - 1)] = true;
      pictures.push_back(picture);
    }
  }
  return true;
}

bool tabNameArgument(Context& context, const std::string& name, std::string& ansi) {
  return finish(context, app::tabName(name, ansi)) == 0;
}

std::string shownPath(const TItem& picture) {
  char path[PATH_TEXT_SIZE];
  picture.getPath(path, sizeof path);
  return app::displayPath(path);
}

int pictureNumber(const TTab& tab, const TItem& picture) {
  CAN* pictures = tab.getCan();
  return pictures != nullptr ? pictures->indexOf(&picture) + 1 : 0;
}

}  // namespace cli
