/*
 * Implements mv and cp as one command class whose flag picks the wording and the library call. The
 * parser fills the fields bound in configure, and then run does the work: it checks the arguments,
 * opens the album, finds the source tab and pictures, finds or makes the target tab, places the
 * pictures and saves. Each failing step returns its exit code at once, so nothing is written
 * unless the run reaches the save.
 */
#include "cli/place_pictures.h"

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "app/edit.h"
#include "app/organize.h"
#include "cli/arguments.h"
#include "cli/exit_codes.h"
#include "cli/open_argument.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/album.h"

namespace cli {

namespace {

class PlaceCommand : public Command {
 public:
  explicit PlaceCommand(bool move) : move_(move) {}
  const char* name() const override { return move_ ? "mv" : "cp"; }
  const char* summary() const override {
    return move_ ? "Move pictures to another tab" : "Copy pictures to another tab";
  }
  const char* example() const override {
    return move_ ? "album mv trip.alb Beach 2 4-6 --to Travel\n"
                   "  moves pictures 2, 4, 5 and 6 of Beach to the end of Travel"
                 : "album cp trip.alb Beach 1 --to Best\n"
                   "  copies the first picture of Beach, with its caption, to the tab Best";
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.required("tab", from_, "The tab the pictures are in (found without regard to case)");
    arguments.required("numbers", numbers_,
                       "The pictures' numbers in the tab, from 1 (as album show numbers them); "
                       "2-5 for a range");
    arguments.optional("--to", to_,
                       "The tab they go to, at its end (found without regard to case; made when "
                       "missing)");
    arguments.footer(move_ ? "A picture whose path the tab holds already stays where it is; "
                             "the others go, with their captions, in the order given. One "
                             "picture alone is refused with the album's own message."
                           : "A picture whose path the tab holds already is left out; the "
                             "others are copied, with their captions, in the order given. One "
                             "picture alone is refused with the album's own message.");
  }
  int run(Context& context) override {
    // The parser takes --to as optional, so leaving it out ends here with code 64, before the
    // album is opened.
    if (to_.empty()) {
      reportError(context, "say the tab they go to with --to TAB");
      return EXIT_USAGE;
    }
    std::string toName;
    if (!tabNameArgument(context, to_, toName)) return EXIT_USAGE;
    OpenAlbum open;
    // Opened for writing, without toRead: an album that another program holds is refused here
    // rather than after the work.
    if (int code = openAlbumArgument(context, album_, open)) return code;
    TAlbum& album = *open.album();
    TTab* from = tabArgument(context, album, album_, from_);
    if (from == nullptr) return EXIT_NOT_FOUND;
    std::vector<TItem*> pictures;
    // Numbers are resolved before a missing target tab is made, so a wrong one returns 65 with the
    // album unchanged.
    if (!pictureListArgument(context, *from, numbers_, pictures)) return EXIT_NOT_FOUND;
    TTab* to = app::findTab(album, toName);
    if (to == nullptr) {
      // finish gives 0 when the tab was made, and the run goes on with `to` set by addTab.
      if (int code = finish(context, app::addTab(album, toName, to))) return code;
    }
    app::Placed placed;
    // A Conflict does not end the run: it goes on to the save and the summary, and exits with 0 if
    // the save succeeds.
    app::Outcome outcome = move_ ? app::movePictures(album, open.view(), pictures, *to, placed)
                                 : app::copyPictures(album, open.view(), pictures, *to, placed);
    // One picture refused is the album's own refusal: it has said so, as add does.
    if (!outcome.done() && outcome.kind != app::Kind::Conflict) return finish(context, outcome);
    // save has already printed its reason when it fails, so the summary appears only for an album
    // that was written.
    if (int status = open.save(context)) return status;
    std::string quoted = "tab '";
    quoted += app::tabNameOf(*to);
    quoted += '\'';
    std::string line = placed.summary(move_ ? "moved" : "copied", quoted);
    // The cast keeps a negative char from reaching toupper, which is undefined for it.
    line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    context.out << line << ".\n";
    return 0;
  }

 private:
  bool move_;
  // The parser keeps references to these from configure onward and writes them while parsing, so
  // the command must outlive the parse.
  std::string album_, from_, to_;
  std::vector<std::string> numbers_;
};

}  // namespace

std::unique_ptr<Command> makePlaceCommand(bool move) {
  return std::make_unique<PlaceCommand>(move);
}

}  // namespace cli
