// album rmtab: remove a tab with its pictures.

#include <iostream>
#include <ostream>
#include <string>

#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/open_argument.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/signals.h"

namespace cli {

namespace {

// Removes a whole tab and saves the album, with a question first when the tab holds pictures and a
// person is at the terminal. run finds the album and the tab, notes the tab's name and count, lets
// confirmed read the answer, and only then removes and saves. A refusal leaves before removeTab,
// so the album is neither changed nor saved.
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
    arguments.flag("--yes", yes_, "Remove a tab that holds pictures without asking");
    arguments.footer("On a terminal, a tab that holds pictures is removed only when the question "
                     "that gives their count is answered yes (or with --yes); otherwise nothing "
                     "changes and the exit code is 1. Run from a script, it does not ask.");
  }
  int run(Context& context) override {
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open)) return code;
    TAlbum& album = *open.album();
    TTab* tab = tabArgument(context, album, album_, tab_);
    if (tab == nullptr) return EXIT_NOT_FOUND;
    // Name and count are copied while the tab is still in the album; the closing message uses them
    // after removeTab.
    std::string name = app::tabNameOf(*tab);
    // A tab without a container counts as 0 pictures and so goes without a question.
    int pictures = tab->getCan() != nullptr ? tab->getCan()->count() : 0;
    if (pictures > 0 && !yes_ && platform::stdinIsTerminal() &&
        !confirmed(context, "Remove tab '" + name + "' with its " + std::to_string(pictures) +
                                (pictures == 1 ? " picture" : " pictures") + "? [y/N] ")) {
      context.out << "Nothing was removed.\n";
      return EXIT_FAILED;
    }
    album.removeTab(tab);
    if (int status = open.save(context)) return status;
    context.out << "Removed tab '" << name << "' with " << pictures
                << (pictures == 1 ? " picture.\n" : " pictures.\n");
    return 0;
  }

 private:
  // The prompt has no line end, so it is flushed explicitly before the read waits for the answer.
  static bool confirmed(Context& context, const std::string& question) {
    context.err << question << std::flush;
    std::string answer;
    // End of input counts as no; the line break finishes the prompt's line, since no Enter was
    // typed.
    if (!std::getline(std::cin, answer)) {
      context.err << "\n";
      return false;
    }
    // The match is exact: an empty line, "yEs" or "y" with a space after it all mean no.
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
  }

  std::string album_, tab_;
  bool yes_ = false;
};

}  // namespace

std::unique_ptr<Command> makeRmtabCommand() { return std::make_unique<RmtabCommand>(); }

}  // namespace cli
