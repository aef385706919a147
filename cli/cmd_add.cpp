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

using vellumoire::IMAGE_FORMAT_LIST;
using vellumoire::PictureCheck;
using vellumoire::checkPictureFile;

namespace cli {

namespace {

// Adds picture files to one tab of an album and saves once at the end. configure ties the fields
// to the command line, and run then works from them in two stages: it first converts and checks
// the tab name, caption and pictures, then opens the album, finds or makes the tab and adds the
// pictures one by one. A picture refused as a conflict is counted and passed over; another failure
// returns before the save.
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
    // Static so that the pointer passed on stays valid after configure returns.
    static const std::string help =
        std::string("Picture files (") + IMAGE_FORMAT_LIST + "; told by their content)";
    arguments.required("pictures", pictures_, help.c_str());
    arguments.optional("--caption", caption_, "A caption for each of the pictures");
  }

  int run(Context& context) override {
    // Everything named is checked before the album is touched.
    std::string tabName, caption, why;
    if (!tabNameArgument(context, tab_, tabName)) return EXIT_USAGE;
    if (!app::ansi(caption_, caption, why)) {
      reportError(context, why);
      return EXIT_USAGE;
    }
    std::vector<std::string> paths;
    for (const std::string& arg : pictures_) {
      std::string path;
      // One bad file stops the whole command: with three pictures of which the second fails, none
      // is added.
      if (!picturePath(context, arg, path)) return EXIT_BAD_PICTURE;
      if (checkPictureFile(path, why) != PictureCheck::Picture) {
        reportError(context, arg + ": " + why);
        return EXIT_BAD_PICTURE;
      }
      paths.push_back(path);
    }
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open, true)) return code;
    TAlbum& album = *open.album();
    TTab* tab = app::findTab(album, tabName);
    if (tab == nullptr) {
      // addTab hands the new tab back through its last argument; the code below dereferences it
      // once finish has returned 0.
      if (int code = finish(context, app::addTab(album, tabName, tab))) return code;
    }
    int added = 0, refused = 0;
    for (const std::string& path : paths) {
      app::Outcome outcome = app::addPicture(album, open.view(), *tab, path, caption);
      if (outcome.done())
        ++added;
      else if (outcome.kind == app::Kind::Conflict)
        ++refused;  // already in the tab (the album has said so): left out
      else
        return finish(context, outcome);  // nothing is saved
    }
    // Reached even when every picture was refused. The report comes after it, so a failed save
    // prints no success line.
    if (int status = open.save(context)) return status;
    // Three pictures with one already there give: Added 2 pictures to tab 'Travel' (1 already
    // there).
    context.out << "Added " << added << (added == 1 ? " picture" : " pictures") << " to tab '"
                << app::tabNameOf(*tab) << "'";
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
