// album print: print an album to a PDF file, with its contents page, as the application
// prints it. The meter shows on a terminal; Ctrl-C stops after the page in progress and the
// PDF of the pages done is still written.

#include <cstdlib>
#include <algorithm>
#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/signals.h"
#include "vellumoire/meter/job_meter.h"
#include "vellumoire/meter/meter.h"
#include "vellumoire/printer/pdf_printer.h"
#include "vellumoire/meter/terminal_meter.h"

using vellumoire::Paper;
using vellumoire::PdfSettings;
using vellumoire::paperFromText;
using vellumoire::paperName;

namespace cli {

namespace {

// The file name of an album path, without its drive or directory.
std::string fileNameOf(const std::string& path) {
  // Both slashes and the drive colon count as separators: "C:\pics\trip.alb" is cut at index 7 and
  // leaves "trip.alb", and "C:trip.alb" leaves the same. A path that ends in a separator gives an
  // empty name.
  std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string tabName(TTab* tab) {
  // One byte more than TAB_NAME_MAX leaves room for the terminating zero. The result is still in
  // the album's ANSI encoding, so noSuchTab passes it through app::utf8 before showing it.
  char name[TAB_NAME_MAX + 1];
  tab->getName(name, sizeof name);
  return name;
}

// Why no tab is named `wanted`: the album's tabs, so that the user sees what to write.
std::string noSuchTab(CAN* tabs, const std::string& wanted) {
  // A null container or one without tabs leaves the list empty, which selects the "it has no tabs"
  // ending below.
  std::string list;
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
    if (TTab* tab = dynamic_cast<TTab*>(tabs->at(i)))
      list += (list.empty() ? "" : ", ") + app::utf8(tabName(tab));
  return "the album has no tab named '" + app::utf8(wanted) + "'" +
         (list.empty() ? std::string("; it has no tabs") : "; its tabs are: " + list);
}

// Prints in stages that each end the command on failure: check the arguments, open the album,
// choose the tabs, open the printer, set up the meter, print, then finish or abandon the PDF. The
// cheap checks come first, so a mistyped paper size or tab name is reported before the printer
// opens the output file. The album owns its tabs throughout; this command holds pointers to them,
// in the album's own container or in a temporary one.
class PrintCommand : public Command {
 public:
  const char* name() const override { return "print"; }
  const char* summary() const override { return "Print an album to a PDF file"; }
  const char* example() const override {
    return "album print trip.alb trip.pdf --tab Beach   # the contents page and the Beach tab's "
           "pictures";
  }
  void configure(Arguments& arguments) override {
    arguments.required("ALBUM", album_, "The album file");
    arguments.required("OUT", out_, "The PDF file to write (replaced only when complete)");
    arguments.flag("--no-contents", noContents_, "Leave out the table-of-contents page");
    arguments.flag("--list-all-tabs", listAllTabs_,
                   "List every tab of the album on the contents page, not only those printed");
    arguments.optional(
        "--tab", tabs_,
        "Print this tab's pictures (repeatable; a name spelled exactly so first, else "
        "without regard to letter case). Default: every tab");
    arguments.optional("--paper", paper_, "Letter or A4 (default: $ALBUM_PAPER, else Letter)");
    arguments.footer(
        "Each picture page shows the tab's name and ' Images', a grid of thumbnails with their "
        "file names and captions, and the footer 'Printed by Vellumoire on ' with the date in "
        "the order and separator of WIN.INI [intl] iDate and sDate. A picture that cannot be "
        "read is printed as a frame with its path.\n"
        "Ctrl-C stops after the page in progress; the PDF then holds the pages done. A second "
        "Ctrl-C ends the program at once, leaving OUT as it was.\n"
        "Exit codes: 0 printed; 1 printing failed (OUT is left as it was); 2 to 11 the album "
        "could not be opened; 64 usage error; 65 no such tab. A print stopped by Ctrl-C exits 0 "
        "too, as the album's print reports it, and says on standard error that OUT holds only "
        "the pages done.");
  }

  int run(Context& context) override {
    std::string albumAnsi, outAnsi, why;
    if (!albumPath(context, album_, albumAnsi)) return EXIT_USAGE;
    if (out_.empty()) {
      reportError(context, "no PDF file name given");
      return EXIT_USAGE;
    }
    if (!app::ansi(out_, outAnsi, why)) {
      reportError(context, why);
      return EXIT_USAGE;
    }
    PdfSettings settings;
    // settings.paper keeps its default when neither the option nor the environment names a paper.
    // This must come before the printer is built from settings.
    if (!choosePaper(context, settings.paper)) return EXIT_USAGE;
    // Checked before the printer opens its output, because a finished PDF under the album's own
    // name would take the album's place.
    if (platform::sameFile(outAnsi.c_str(), albumAnsi.c_str())) {
      reportError(context, out_ + " is the album file itself; choose another PDF file");
      return EXIT_USAGE;
    }

    OpenAlbum open;
    int status = open.openToRead(albumAnsi);
    if (status != ALBUM_OK) {
      reportStatus(context, albumAnsi, status);
      // The open status itself becomes the exit code; the 2 to 11 in the help text come from here.
      return status;
    }
    // An album held by another is reported but still printed.
    if (open.heldByAnother()) reportHeldByAnother(context, album_);
    TAlbum* album = open.album();

    // The tabs to print: all of them, or those named, each once, in the order given.
    CAN* groupTabs = album->getCurrentTabCan();
    // tabs points either to the album's own container or, with --tab, to chosen. It may be null,
    // so the counting below tests it first.
    CAN* tabs = groupTabs;
    std::unique_ptr<CAN> chosen;
    if (!tabs_.empty()) {
      chosen.reset(CAN::create(CONTAINER_GROWTH_FOR_CHOICE));
      if (chosen == nullptr) {
        reportError(context, "out of memory");
        return EXIT_FAILED;
      }
      for (const std::string& wanted : tabs_) {
        std::string ansi;
        if (!app::ansi(wanted, ansi, why)) {
          reportError(context, why);
          return EXIT_USAGE;
        }
        // The lookup runs for each name before any printing, so one unknown name ends the whole
        // command, even if the others exist.
        TTab* tab = app::findTab(*album, ansi);
        if (tab == nullptr) {
          reportError(context, album_ + ": " + noSuchTab(groupTabs, ansi));
          return EXIT_NOT_FOUND;
        }
        // The order of the two tests matters: a tab already chosen skips append, so "--tab Beach
        // --tab beach" prints it once if both names find the same tab. A return of 0 from append
        // is treated as lack of memory.
        if (chosen->indexOf(tab) < 0 && chosen->append(tab) == 0) {
          reportError(context, "out of memory");
          return EXIT_FAILED;
        }
      }
      tabs = chosen.get();
    }

    PdfPrinter printer(settings);
    if (!printer.open(outAnsi.c_str())) {
      reportError(context, out_ + ": " + printer.why());
      return EXIT_FAILED;
    }
    std::string meterTitle = "Printing " + fileNameOf(albumAnsi);
    std::unique_ptr<TMetrDlg> meter(TMetrDlg::make(nullptr, 0, "", meterTitle.c_str(), 1));
    if (meter == nullptr) {
      reportError(context, "out of memory");
      return EXIT_FAILED;
    }
    // Only a terminal meter can be redirected, hence the cast. It writes to the error stream,
    // which keeps the progress display out of the result line on standard output.
    if (auto* terminal = dynamic_cast<TerminalMeter*>(meter.get()))
      terminal->redirect(&context.err, context.terminal, platform::terminalColumns());
    // The meter counts the whole print: the contents lines and pictures, and the pages.
    long long pictures = 0, pagesAhead = 0;
    // Without a container both totals stay 0.
    if (tabs != nullptr) TTab::printedSize(printer, *tabs, pictures, pagesAhead);
    long long lines = 0;
    if (!noContents_) {
      // The contents page has one line for each listed tab. With 5 tabs in the album, 2 chosen and
      // 30 pictures in those, the meter counts 2 + 30 = 32 steps, or 5 + 30 = 35 with
      // --list-all-tabs.
      CAN* listed = listAllTabs_ ? groupTabs : tabs;
      lines = listed != nullptr ? listed->count() : 0;
      // The contents page is counted as one page on top of the picture pages.
      ++pagesAhead;
    }
    // The sums are made in long long and capped at INT_MAX before the cast, as a larger value
    // would not fit the int parameters.
    JobMeter job(*meter, static_cast<int>(std::min<long long>(lines + pictures, INT_MAX)),
                 static_cast<int>(std::min<long long>(pagesAhead, INT_MAX)));
    job.show();

    // The two options become 1 or 0 for the album's print; --no-contents is turned round, since
    // the parameter asks whether to print that page. A result of 0 means failure.
    int result = album->print(&printer, tabs, tabs, 0, 0, noContents_ ? 0 : 1, listAllTabs_ ? 1 : 0,
                              &job, nullptr, 0);
    // Read now, because the meter is destroyed a few lines below while the answer is needed for
    // the final message.
    bool cancelled = meter->cancelled() != 0;
    // The job works on the meter it was given by reference, so it is closed before the meter is
    // closed and freed.
    job.close();
    meter->close();
    meter.reset();
    chosen.reset();  // the container alone: the tabs stay the album's

    if (result == 0) {
      // The printer's own reason is preferred, but only if it has failed and gives one; a failure
      // elsewhere gets the general words. The text is copied before abandon is called.
      std::string cause =
          printer.failed() != 0 && !printer.why().empty() ? printer.why() : "printing failed";
      printer.abandon();
      reportError(context, out_ + ": not written: " + cause);
      return EXIT_FAILED;
    }
    // Reached by cancelled prints too, so the pages done become a complete PDF. If finish fails,
    // no success message appears.
    if (!printer.finish()) {
      reportError(context, out_ + ": not written: " + printer.why());
      return EXIT_FAILED;
    }
    std::string pages =
        std::to_string(printer.pagesWritten()) + (printer.pagesWritten() == 1 ? " page" : " pages");
    if (cancelled) {
      reportError(context,
                  "stopped by Ctrl-C: " + out_ + " holds the " + pages + " printed before");
      return 0;  // a cancelled print is a successful one: it kept the pages done
    }
    context.out << out_ << ": " << pages << " (" << paperName(settings.paper) << ")\n";
    return 0;
  }

 private:
  static constexpr int CONTAINER_GROWTH_FOR_CHOICE = 48;

  // The --paper option wins over ALBUM_PAPER, and an unset or empty variable leaves paper
  // unchanged. Returns false only after reporting a name that paperFromText does not accept.
  bool choosePaper(Context& context, Paper& paper) {
    std::string text = paper_;
    const char* from = "--paper";
    if (text.empty()) {
      const char* env = std::getenv("ALBUM_PAPER");
      if (env == nullptr || env[0] == '\0') return true;  // Letter
      text = env;
      // Remembered for the error message, so the user learns whether the option or the environment
      // variable holds the bad name.
      from = "ALBUM_PAPER";
    }
    if (paperFromText(text.c_str(), paper)) return true;
    reportError(context, std::string(from) + " '" + text +
                             "' is no paper size we print on: use Letter or A4");
    return false;
  }

  std::string album_, out_, paper_;
  bool noContents_ = false, listAllTabs_ = false;
  std::vector<std::string> tabs_;
};

}  // namespace

std::unique_ptr<Command> makePrintCommand() { return std::make_unique<PrintCommand>(); }

}  // namespace cli
