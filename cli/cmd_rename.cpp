// album rename: give a tab another name.

#include <ostream>

#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open_argument.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/tab.h"

namespace cli {

namespace {

// Renames one tab in an opened album and writes the album back. run checks the new name first,
// then opens the album, finds the tab, renames it in memory and saves. Each step returns its own
// exit code on failure, so the save is reached only after a successful rename, and the success
// message only after a successful save.
class RenameCommand : public Command {
 public:
  const char* name() const override { return "rename"; }
  const char* summary() const override { return "Give a tab another name"; }
  const char* example() const override {
    return "album rename trip.alb Found 'Beach pictures'\n"
           "  keeps the last search result under a name of its own";
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.required("tab", tab_, "The tab (found without regard to case)");
    arguments.required("name", newName_, "Its new name (1 to 79 characters)");
  }
  int run(Context& context) override {
    std::string name;  // checked before the album is opened
    if (!tabNameArgument(context, newName_, name)) return EXIT_USAGE;
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open)) return code;
    TAlbum& album = *open.album();
    TTab* tab = tabArgument(context, album, album_, tab_);
    if (tab == nullptr) return EXIT_NOT_FOUND;
    // Copied before the rename, because afterwards the tab no longer gives the old name that the
    // message needs.
    std::string old = app::tabNameOf(*tab);
    // A nonzero code from finish returns before save, so a refused rename is not written to the
    // file.
    if (int code = finish(context, app::renameTab(album, *tab, newName_), album_)) return code;
    if (int status = open.save(context)) return status;
    // The new name is read back from the tab, so the message shows what the tab now holds and not
    // what was typed.
    context.out << "Renamed tab '" << old << "' to '" << app::tabNameOf(*tab) << "'.\n";
    return 0;
  }

 private:
  std::string album_, tab_, newName_;
};

}  // namespace

std::unique_ptr<Command> makeRenameCommand() { return std::make_unique<RenameCommand>(); }

}  // namespace cli
