// album swap: exchange the places of two tabs.

#include <ostream>

#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open_argument.h"
#include "cli/tab_lookup.h"

namespace cli {

namespace {

// Exchanges two tabs of an album and saves it. run looks up both names before it changes anything,
// so an unknown second name leaves the album as it was. finish turns the result of exchangeTabs
// into an exit code, and the file is saved only when that code is 0.
class SwapCommand : public Command {
 public:
  const char* name() const override { return "swap"; }
  const char* summary() const override { return "Exchange the places of two tabs"; }
  const char* example() const override {
    return "album swap trip.alb Travel Home\n  Travel takes Home's place and Home Travel's";
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.required("first", first_, "A tab (found without regard to case)");
    arguments.required("second", second_, "Another tab");
  }
  int run(Context& context) override {
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open)) return code;
    TAlbum& album = *open.album();
    TTab* a = tabArgument(context, album, album_, first_);
    if (a == nullptr) return EXIT_NOT_FOUND;
    TTab* b = tabArgument(context, album, album_, second_);
    if (b == nullptr) return EXIT_NOT_FOUND;
    if (int code = finish(context, app::exchangeTabs(album, *a, *b))) return code;
    if (int status = open.save(context)) return status;
    // The names are read from the tabs and not from the arguments, so the message shows the
    // album's spelling: travel typed for the tab Travel is reported as Travel.
    context.out << "Exchanged tabs '" << app::tabNameOf(*a) << "' and '" << app::tabNameOf(*b)
                << "'.\n";
    return 0;
  }

 private:
  std::string album_, first_, second_;
};

}  // namespace

std::unique_ptr<Command> makeSwapCommand() { return std::make_unique<SwapCommand>(); }

}  // namespace cli
