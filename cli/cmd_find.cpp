// album find: gather the pictures that match a text into the tab Found.

#include <ostream>
#include <set>
#include <string>

#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open_argument.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

namespace cli {

namespace {

// How many pictures a complete search gathers: the path texts of the matching pictures,
// each once (as findAll keeps them).
std::size_t matchingPaths(TAlbum& album, const char* text) {
  std::set<std::string> paths;
  CAN* tabs = album.getCurrentTabCan();
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
    CAN* pictures = static_cast<TTab*>(tabs->at(i))->getCan();
    for (int j = 0; pictures != nullptr && j < pictures->count(); ++j) {
      auto* picture = static_cast<TItem*>(pictures->at(j));
      if (picture->matches(text) == 0) continue;
      char path[PATH_TEXT_SIZE];
      picture->getPath(path, sizeof path);
      paths.insert(path);
    }
  }
  return paths.size();
}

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
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.required("text", text_, "The text to look for in paths and captions");
  }
  int run(Context& context) override {
    std::string text, why;
    if (!app::ansi(text_, text, why)) {
      reportError(context, why);
      return EXIT_USAGE;
    }
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open)) return code;
    TAlbum& album = *open.album();
    // findAll gives 0 both when nothing matched and when the Found tab could not be made, and
    // leaves out a copy it has no memory for. When it says it left something out, the result
    // is held to what a complete search gathers, each matching path once (a later picture of
    // the same path may have brought it in after all).
    int unmade = 0;
    int count = album.findAll(album.hWnd, text.c_str(), &unmade);
    if (count < 0 ||
        (unmade != 0 && static_cast<std::size_t>(count) != matchingPaths(album, text.c_str()))) {
      reportError(context,
                  album_ + ": out of memory while gathering the pictures found; not saved");
      return EXIT_OUT_OF_MEMORY;
    }
    if (count == 0) {  // nothing matched: nothing to keep, and the tab Found stays as it was
      reportError(context, "no picture of " + album_ + " matches '" + text_ +
                               "'; the album is left as it was");
      return 0;
    }
    if (int status = open.save(context)) return status;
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
