// album sort: put the tabs in alphabetical order, or a tab's pictures in order of their names
// or of the dates they were taken.

#include <ostream>

#include "app/edit.h"
#include "app/organize.h"
#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/open_argument.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"

namespace cli {

namespace {

// Puts an album's tabs, or the pictures of one tab, in order and saves the result. Whether a tab
// was named decides which: without one, alphabetize orders the tabs; with one, app::sortTab orders
// its pictures by name or date. run checks the options before it opens the album, so a wrong
// combination ends with EXIT_USAGE and the file is not opened.
class SortCommand : public Command {
 public:
  const char* name() const override { return "sort"; }
  const char* summary() const override {
    return "Put the tabs in alphabetical order, or a tab's pictures by name or date";
  }
  const char* example() const override {
    return "album sort trip.alb\n  orders the tabs and the table of contents by name\n"
           "album sort trip.alb Beach --by date\n  orders the pictures of Beach by the date taken";
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.optional("tab", tab_, "The tab whose pictures are sorted (found without regard to "
                                    "case); without it, the tabs are sorted");
    arguments.optional("--by", by_,
                       "name: the pictures' file names in natural order (IMG_2 before IMG_10, "
                       "letter case aside; the default); date: the date each was taken, from "
                       "the photograph's own data, else the file's time");
    arguments.footer("The new order is the tab's own: it is saved, shown and printed so. "
                     "Pictures whose date cannot be read go last; pictures that tie keep their "
                     "order.");
  }
  int run(Context& context) override {
    // Name stands when --by is absent or says name. The comparison is exact, so "Date" with a
    // capital is refused.
    app::SortBy by = app::SortBy::Name;
    if (by_ == "date") {
      by = app::SortBy::Date;
    } else if (!by_.empty() && by_ != "name") {
      reportError(context, "--by takes name or date, not '" + by_ + "'");
      return EXIT_USAGE;
    }
    // Each option is valid alone, but date applies to pictures only; --by name without a tab
    // passes and sorts the tabs.
    if (tab_.empty() && by == app::SortBy::Date) {
      reportError(context, "tabs are sorted by name only; name a tab to sort its pictures by date");
      return EXIT_USAGE;
    }
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open)) return code;
    TAlbum& album = *open.album();
    if (tab_.empty()) {
      // Sorting does not mark the album modified; the new order is saved all the same.
      album.alphabetize(album.hWnd);
      if (int status = open.save(context)) return status;
      context.out << "Sorted the tabs.\n";
      return 0;
    }
    TTab* tab = tabArgument(context, album, album_, tab_);
    if (tab == nullptr) return EXIT_NOT_FOUND;
    // A nonzero code from finish leaves before the save, so the file is not written after a sort
    // that was refused.
    if (int code = finish(context, app::sortTab(album, *tab, by))) return code;
    if (int status = open.save(context)) return status;
    // The message goes by the parsed value and not the typed text, so a missing --by is reported
    // as "by name".
    context.out << "Sorted the pictures of tab '" << app::tabNameOf(*tab) << "' by "
                << (by == app::SortBy::Date ? "date" : "name") << ".\n";
    return 0;
  }

 private:
  std::string album_, tab_, by_;
};

}  // namespace

std::unique_ptr<Command> makeSortCommand() { return std::make_unique<SortCommand>(); }

}  // namespace cli
