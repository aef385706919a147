// album next: the next picture that matches a text.

#include <ostream>

#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open_argument.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

namespace cli {

namespace {

// Finds one match and prints it as TAB:N, a tab character and the picture's path. run converts the
// search text, opens the album, then turns --after into a start tab and perhaps a start picture
// for the album's findNext. The match comes back through the album's current tab and current item,
// so these are read only after findNext has returned nonzero. Nothing is saved.
class NextCommand : public Command {
 public:
  const char* name() const override { return "next"; }
  const char* summary() const override { return "Find the next picture that matches a text"; }
  const char* example() const override {
    return "album next trip.alb beach --after Travel:3\n"
           "  prints TAB:N and the path of the first match after the third picture of Travel, "
           "going round to the first tab at the end";
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.required("text", text_, "The text to look for in paths and captions");
    arguments.optional("--after", after_,
                       "Start after picture N of TAB (TAB:N), or at the start of TAB (TAB)");
  }
  int run(Context& context) override {
    std::string text, why;
    // The text is converted before the album is opened, so text that cannot be converted ends as a
    // usage error without touching the file.
    if (!app::ansi(text_, text, why)) {
      reportError(context, why);
      return EXIT_USAGE;
    }
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open)) return code;
    TAlbum& album = *open.album();
    TTab* startTab = nullptr;
    TItem* start = nullptr;
    if (!after_.empty()) {
      std::string tabName = after_;
      long number = 0;
      // The last colon is the one that counts, so a tab name may hold colons itself: "Trip:A:3"
      // means picture 3 of "Trip:A". If no valid number follows it, the whole argument is the tab
      // name.
      std::size_t colon = after_.rfind(':');
      if (colon != std::string::npos && parseNumber(after_.substr(colon + 1), number)) {
        tabName = after_.substr(0, colon);
      } else {
        // The reset is needed because parseNumber may stop halfway: "12x" leaves 12 behind.
        number = 0;  // no number: from the tab's first picture
      }
      startTab = tabArgument(context, album, album_, tabName);
      if (startTab == nullptr) return EXIT_NOT_FOUND;
      // "Travel:0" ends up here like plain "Travel": start stays null and only the tab is given.
      if (number != 0) {
        start = pictureArgument(context, *startTab, number);
        if (start == nullptr) return EXIT_NOT_FOUND;
      }
    }
    if (album.findNext(nullptr, nullptr, start, startTab, text.c_str()) == 0) {
      reportError(context, "no picture of " + album_ + " matches '" + text_ + "'");
      return EXIT_FAILED;
    }
    TTab* tab = album.getCurrentTab();
    TItem* picture = album.getCurrentItem();
    context.out << app::tabNameOf(*tab) << ":" << pictureNumber(*tab, *picture) << "\t"
                << shownPath(*picture) << "\n";
    return 0;
  }

 private:
  static bool parseNumber(const std::string& text, long& number) {
    // Nine digits at most keep the value at or below 999999999, which fits even a 32-bit long.
    if (text.empty() || text.size() > 9) return false;
    number = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      // "35" gives 3, then 3 * 10 + 5 = 35.
      number = number * 10 + (c - '0');
    }
    return true;
  }

  std::string album_, text_, after_;
};

}  // namespace

std::unique_ptr<Command> makeNextCommand() { return std::make_unique<NextCommand>(); }

}  // namespace cli
