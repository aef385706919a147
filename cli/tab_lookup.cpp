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
