// album caption: set a picture's caption.

#include <ostream>

#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open_argument.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/item.h"

namespace cli {

namespace {

// Sets the caption of one picture, found by its tab and its number, and saves the album. The text
// is checked first, then the album is opened, the tab and the picture are looked up in it, the
// caption is set and the file is saved. The first step that fails ends the run with its exit code,
// so the save is reached only when the steps before it succeeded, and the success line is printed
// only after the save.
class CaptionCommand : public Command {
 public:
  const char* name() const override { return "caption"; }
  const char* summary() const override { return "Set a picture's caption"; }
  const char* example() const override {
    return "album caption trip.alb Travel 1 'Dunes at dawn'\n"
           "  captions the first picture of the tab Travel";
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.required("tab", tab_, "The tab (found without regard to case)");
    arguments.required("number", number_, "The picture's number in the tab, from 1");
    arguments.required("text", text_, "The caption (empty: none)");
  }
  int run(Context& context) override {
    std::string text, why;  // checked before the album is opened
    // Only the verdict counts here: the converted copy in text is not used further, and setCaption
    // gets text_ as it was typed.
    if (!app::ansi(text_, text, why)) {
      reportError(context, why);
      return EXIT_USAGE;
    }
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open)) return code;
    TAlbum& album = *open.album();
    TTab* tab = tabArgument(context, album, album_, tab_);
    if (tab == nullptr) return EXIT_NOT_FOUND;
    TItem* picture = pictureArgument(context, *tab, number_);
    if (picture == nullptr) return EXIT_NOT_FOUND;
    if (int code = finish(context, app::setCaption(album, *picture, text_))) return code;
    if (int status = open.save(context)) return status;
    context.out << "Captioned " << shownPath(*picture) << ".\n";
    return 0;
  }

 private:
  std::string album_, tab_, text_;
  long number_ = 0;
};

}  // namespace

std::unique_ptr<Command> makeCaptionCommand() { return std::make_unique<CaptionCommand>(); }

}  // namespace cli
