// album sort: put the tabs in alphabetical order.

#include <ostream>

#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open_argument.h"

namespace cli {

namespace {

class SortCommand : public Command {
 public:
  const char* name() const override { return "sort"; }
  const char* summary() const override { return "Put the tabs in alphabetical order"; }
  const char* example() const override {
    return "album sort trip.alb\n  orders the tabs and the table of contents by name";
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
  }
  int run(Context& context) override {
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open)) return code;
    TAlbum& album = *open.album();
    // Sorting does not mark the album modified; the new order is saved all the same.
    album.alphabetize(album.hWnd);
    if (int status = open.save(context)) return status;
    context.out << "Sorted the tabs.\n";
    return 0;
  }

 private:
  std::string album_;
};

}  // namespace

std::unique_ptr<Command> makeSortCommand() { return std::make_unique<SortCommand>(); }

}  // namespace cli
