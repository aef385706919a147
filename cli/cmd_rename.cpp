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

// Gives one tab of an album a new name and saves the album. The new name is checked before the
// album is opened; then the tab is looked up and the name compared with those of the other tabs.
// Only after the rename has worked is the album marked as changed, its contents rebuilt and the
// file saved, so the returns before that leave the file unwritten.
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
    std::string name;
    if (!tabNameArgument(context, "rename", newName_, name)) return EXIT_USAGE;
    OpenAlbum open;
    if (int code = openAlbumArgument(context, "rename", album_, open)) return code;
    TAlbum& album = *open.album();
    TTab* tab = tabArgument(context, "rename", album, album_, tab_);
    if (tab == nullptr) return EXIT_NOT_FOUND;
    // Two categories of one name (in any letter case) are not allowed, as when a tab is added.
    TTab* other = findTab(album, name);
    // Finding the tab itself is no clash, which lets 'beach' become 'Beach'.
    if (other != nullptr && other != tab) {
      reportError(context, "rename",
                  album_ + ": the album already has a tab named '" + shownName(*other) + "'");
      return EXIT_USAGE;
    }
    // Copied now, since after the rename the tab can only tell its new name.
    std::string old = shownName(*tab);
    if (tab->rename(name.c_str()) == 0) {
      reportError(context, "rename", "out of memory; the album was not changed");
      return EXIT_OUT_OF_MEMORY;
    }
    // These steps need the new name in place, and the save comes last so that the file gets their
    // results too.
    album.tabModified(tab);
    album.createTOC(album.hWnd);
    album.modified(1);
    if (int status = open.save(context, "rename")) return status;
    context.out << "Renamed tab '" << old << "' to '" << shownName(*tab) << "'.\n";
    return 0;
  }

 private:
  std::string album_, tab_, newName_;
};

}  // namespace

std::unique_ptr<Command> makeRenameCommand() { return std::make_unique<RenameCommand>(); }

}  // namespace cli
