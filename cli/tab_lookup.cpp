#include "cli/tab_lookup.h"

#include <ostream>

#include "vellumoire/album.h"
#include "cli/display.h"
#include "cli/session.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "vellumoire/platform/strings.h"

using platform::AnsiLower;
using platform::lstrcmp;

namespace cli {

namespace {

constexpr int NAME_SIZE = 128;

std::string folded(const char* text) {
  char buf[NAME_SIZE] = {};
  for (int i = 0; i < NAME_SIZE - 1 && text[i] != '\0'; ++i) buf[i] = text[i];
  AnsiLower(buf);
  return buf;
}

}  // namespace

TTab* findTab(TAlbum& album, const std::string& ansiName) {
  CAN* tabs = album.getCurrentTabCan();
  if (tabs == nullptr) return nullptr;
  TTab* sameButCase = nullptr;
  std::string wanted = folded(ansiName.c_str());
  char name[NAME_SIZE];
  for (int i = 0; i < tabs->count(); ++i) {
    auto* tab = static_cast<TTab*>(tabs->at(i));
    tab->getName(name, sizeof name);
    if (ansiName == name) return tab;
    if (sameButCase == nullptr && folded(name) == wanted) sameButCase = tab;
  }
  return sameButCase;
}

TTab* tabArgument(Context& context, const char* command, TAlbum& album, const std::string& albumArg,
                  const std::string& name) {
  std::string ansi, why;
  if (!toAnsi(name, ansi, why)) {
    reportError(context, command, why);
    return nullptr;
  }
  TTab* tab = findTab(album, ansi);
  if (tab == nullptr)
    reportError(context, command, albumArg + ": the album has no tab named '" + name + "'");
  return tab;
}

TItem* pictureArgument(Context& context, const char* command, TTab& tab, long n) {
  CAN* pictures = tab.getCan();
  int count = pictures != nullptr ? pictures->count() : 0;
  if (n < 1 || n > count) {
    std::string range = count == 0   ? "the tab has no pictures"
                        : count == 1 ? "the tab has 1 picture"
                                     : "pictures are numbered 1 to " + std::to_string(count);
    reportError(context, command,
                "tab '" + shownName(tab) + "' has no picture " + std::to_string(n) + ": " + range);
    return nullptr;
  }
  return static_cast<TItem*>(pictures->at(static_cast<int>(n - 1)));
}

bool tabNameArgument(Context& context, const char* command, const std::string& name,
                     std::string& ansi) {
  std::string why;
  if (!toAnsi(name, ansi, why)) {
    reportError(context, command, why);
    return false;
  }
  if (ansi.empty() || ansi.size() > TAB_NAME_MAX) {
    std::string stored = ansi.size() != name.size() && !ansi.empty()
                             ? " (it takes " + std::to_string(ansi.size()) +
                                   " as the album stores it: a letter beyond Windows-1252 takes "
                                   "several)"
                             : "";
    reportError(context, command,
                "'" + name + "': a tab name has 1 to " + std::to_string(TAB_NAME_MAX) +
                    " characters" + stored);
    return false;
  }
  return true;
}

TTOCItem* entryOfTab(TAlbum& album, const TTab* tab) {
  CAN* toc = album.getTOCCan();
  for (int i = 0; toc != nullptr && i < toc->count(); ++i) {
    auto* entry = static_cast<TTOCItem*>(toc->at(i));
    if (entry->type() == TYPE_ENTRY && entry->tab == tab) return entry;
  }
  return nullptr;
}

std::string shownPath(const TItem& picture) {
  char path[PATH_TEXT_SIZE];
  picture.getPath(path, sizeof path);
  return displayPath(path);
}

bool tabHoldsPathOf(TTab& tab, const TItem& picture) {
  CAN* pictures = tab.getCan();
  char path[PATH_TEXT_SIZE], other[PATH_TEXT_SIZE];
  picture.getPath(path, sizeof path);
  for (int i = 0; pictures != nullptr && i < pictures->count(); ++i) {
    static_cast<TItem*>(pictures->at(i))->getPath(other, sizeof other);
    if (lstrcmp(path, other) == 0) return true;
  }
  return false;
}

std::string shownName(const TTab& tab) {
  char name[NAME_SIZE];
  tab.getName(name, sizeof name);
  return toUtf8(name);
}

int pictureNumber(const TTab& tab, const TItem& picture) {
  CAN* pictures = tab.getCan();
  return pictures != nullptr ? pictures->indexOf(&picture) + 1 : 0;
}

}  // namespace cli
