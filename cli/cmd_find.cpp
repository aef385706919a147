// album find: gather the pictures that match a text into the tab Found.

#include <CLI/CLI.hpp>
#include <ostream>

#include "album/album.h"
#include "cli/commands.h"
#include "cli/open_argument.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "outside/objects/container.h"
#include "outside/objects/item.h"
#include "outside/objects/tab.h"

namespace cli {

namespace {

class FindCommand : public Command {
 public:
  const char* name() const override { return "find"; }
  const char* summary() const override {
    return "Gather the pictures that match a text into the tab Found";
  }
  const char* example() const override {
    return "album find trip.alb beach\n"
           "  prints the paths of the pictures whose path or caption holds 'beach' (in any "
           "letter case) and keeps them in the tab Found";
  }
  void configure(CLI::App& app) override {
    app.add_option("album", album_, "The album file")->required();
    app.add_option("text", text_, "The text to look for in paths and captions")->required();
  }
  int run(Context& context) override {
    std::string text, why;
    if (!toAnsi(text_, text, why)) {
      reportError(context, "find", why);
      return EXIT_USAGE;
    }
    OpenAlbum open;
    if (int code = openAlbumArgument(context, "find", album_, open)) return code;
    TAlbum& album = *open.album();
    int count = album.findAll(album.hWnd, text.c_str());
    if (count == 0) return 0;  // nothing matched: nothing to keep
    if (int status = open.save(context, "find")) return status;
    CAN* found = album.foundTab != nullptr ? album.foundTab->getCan() : nullptr;
    for (int i = 0; found != nullptr && i < found->count(); ++i)
      context.out << shownPath(*static_cast<TItem*>(found->at(i))) << "\n";
    return 0;
  }

 private:
  std::string album_, text_;
};

}  // namespace

std::unique_ptr<Command> makeFindCommand() { return std::make_unique<FindCommand>(); }

}  // namespace cli
