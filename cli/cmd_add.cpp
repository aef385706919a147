// album add: add pictures to a tab, making the tab when the album has none of that name.

#include <ostream>
#include <string>
#include <vector>

#include "vellumoire/printer/image.h"
#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open_argument.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

namespace cli {

namespace {

class AddCommand : public Command {
 public:
  const char* name() const override { return "add"; }
  const char* summary() const override { return "Add pictures to a tab"; }
  const char* example() const override {
    return "album add trip.alb Travel beach.jpg dunes.png --caption 'Summer 1992'\n"
           "  adds two pictures to the tab Travel (made when the album has none)";
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.required("tab", tab_, "The tab (found without regard to case; made when missing)");
    static const std::string help =
        std::string("Picture files (") + IMAGE_FORMAT_LIST + "; told by their content)";
    arguments.required("pictures", pictures_, help.c_str());
    arguments.optional("--caption", caption_, "A caption for each of the pictures");
  }

  int run(Context& context) override {
    // Everything named is checked before the album is touched.
    std::string tabName, caption, why;
    if (!tabNameArgument(context, "add", tab_, tabName)) return EXIT_USAGE;
    if (!toAnsi(caption_, caption, why)) {
      reportError(context, "add", why);
      return EXIT_USAGE;
    }
    std::vector<std::string> paths;
    for (const std::string& arg : pictures_) {
      std::string path;
      if (!picturePath(context, "add", arg, path)) return EXIT_BAD_PICTURE;
      if (checkPictureFile(path, why) != PictureCheck::Picture) {
        reportError(context, "add", arg + ": " + why);
        return EXIT_BAD_PICTURE;
      }
      paths.push_back(path);
    }
    OpenAlbum open;
    if (int code = openAlbumArgument(context, "add", album_, open, true)) return code;
    TAlbum& album = *open.album();
    TTab* tab = findTab(album, tabName);
    if (tab == nullptr) {
      tab = TTab::create(album.hWnd, tabName.c_str(), album.getPStrDict(), album.getPBagMngr());
      if (tab == nullptr || album.addNewTab(tab, nullptr, 0) == 0) {
        delete tab;
        reportError(context, "add", "out of memory while making the tab");
        return EXIT_OUT_OF_MEMORY;
      }
    }
    // The tab is opened in the view, as the user would before adding to it.
    album.setCurrentTab(tab);
    open.view().setTab(tab, 0);
    open.view().showTab(tab);
    int added = 0, refused = 0;
    for (const std::string& path : paths) {
      TItem* picture =
          TItem::fromFile(album.hWnd, path.c_str(), caption.empty() ? nullptr : caption.c_str(),
                          album.getPStrDict(), album.getPBagMngr(), tab);
      if (picture == nullptr) {
        reportError(context, "add", "out of memory; the album was not changed");
        return EXIT_OUT_OF_MEMORY;
      }
      if (album.addItem(album.hWnd, picture, nullptr) == 0) {
        bool duplicate = tabHoldsPathOf(*tab, *picture);
        delete picture;
        if (!duplicate) {
          reportError(context, "add", "out of memory; the album was not changed");
          return EXIT_OUT_OF_MEMORY;
        }  // already in the tab: left out
        ++refused;
      } else {
        ++added;
      }
    }
    if (int status = open.save(context, "add")) return status;
    context.out << "Added " << added << (added == 1 ? " picture" : " pictures") << " to tab '"
                << shownName(*tab) << "'";
    if (refused > 0) context.out << " (" << refused << " already there)";
    context.out << ".\n";
    return 0;
  }

 private:
  std::string album_, tab_, caption_;
  std::vector<std::string> pictures_;
};

}  // namespace

std::unique_ptr<Command> makeAddCommand() { return std::make_unique<AddCommand>(); }

}  // namespace cli
