// album rm: remove one picture from a tab.

#include <ostream>

#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open_argument.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

namespace cli {

namespace {

// Takes one picture out of a tab and saves the album. run resolves its arguments in a fixed order,
// album file, then tab, then picture number, and leaves with an exit code at the first that fails,
// so nothing is removed or saved unless all three were found.
class RmCommand : public Command {
 public:
  const char* name() const override { return "rm"; }
  const char* summary() const override { return "Remove a picture from a tab"; }
  const char* example() const override {
    return "album rm trip.alb Travel 2\n  removes the second picture of the tab Travel";
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.required("tab", tab_, "The tab (found without regard to case)");
    arguments.required("number", number_, "The picture's number in the tab, from 1");
  }
  int run(Context& context) override {
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open)) return code;
    TAlbum& album = *open.album();
    TTab* tab = tabArgument(context, album, album_, tab_);
    if (tab == nullptr) return EXIT_NOT_FOUND;
    TItem* picture = pictureArgument(context, *tab, number_);
    if (picture == nullptr) return EXIT_NOT_FOUND;
    // The path is copied into a string before the removal, because the closing message still needs
    // it once the picture object is gone.
    std::string path = shownPath(*picture);
    app::removePicture(album, open.view(), *tab, *picture);  // picture is destroyed
    // A failed save returns its status here, before the line that reports success.
    if (int status = open.save(context)) return status;
    context.out << "Removed " << path << " from tab '" << app::tabNameOf(*tab) << "'.\n";
    return 0;
  }

 private:
  std::string album_, tab_;
  long number_ = 0;
};

}  // namespace

std::unique_ptr<Command> makeRmCommand() { return std::make_unique<RmCommand>(); }

}  // namespace cli
