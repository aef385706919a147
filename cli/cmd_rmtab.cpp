// album rmtab: remove a tab with its pictures.

#include <ostream>

#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open_argument.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"

namespace cli {

namespace {

class RmtabCommand : public Command {
 public:
  const char* name() const override { return "rmtab"; }
  const char* summary() const override { return "Remove a tab with its pictures"; }
  const char* example() const override {
    return "album rmtab trip.alb Found\n  removes the tab Found and the pictures in it";
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.required("tab", tab_, "The tab (found without regard to case)");
  }
  int run(Context& context) override {
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open)) return code;
    TAlbum& album = *open.album();
    TTab* tab = tabArgument(context, album, album_, tab_);
    if (tab == nullptr) return EXIT_NOT_FOUND;
    std::string name = app::tabNameOf(*tab);
    int pictures = tab->getCan() != nullptr ? tab->getCan()->count() : 0;
    album.removeTab(tab);
    if (int status = open.save(context)) return status;
    context.out << "Removed tab '" << name << "' with " << pictures
                << (pictures == 1 ? " picture.\n" : " pictures.\n");
    return 0;
  }

 private:
  std::string album_, tab_;
};

}  // namespace

std::unique_ptr<Command> makeRmtabCommand() { return std::make_unique<RmtabCommand>(); }

}  // namespace cli
