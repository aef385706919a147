/*
 * Builds the program's manual page as one roff string. manualPage writes the sections in reading
 * order, taking the commands and their help from the Program it is given, the settings from
 * kEnvironment and the exit codes from EXIT_CODES, so a change to those shows up in the page by
 * itself. Texts from the tables pass through roffEscape, while the literals written here carry
 * their roff escapes already.
 */
#include "cli/manual.h"

#include <CLI/CLI.hpp>
#include <sstream>
#include <string>

#include "cli/exit_codes.h"
#include "cli/program.h"
#include "cli/version.h"
#include "vellumoire/printer/image.h"

namespace cli {

const char* const kDescription =
    "album keeps picture albums: notebooks of category tabs holding pictures, stored in album "
    "files. It makes albums, imports folders of pictures, adds, removes, renames and sorts tabs "
    "and pictures, gathers every picture matching a text into the Found tab, merges albums "
    "without duplicate pictures, rewrites the picture paths an album holds, checks that its "
    "pictures can be found, and prints an album to a PDF file. A save never loses an album: it "
    "writes a temporary file beside the album and renames it over the album in one step.";

// manualPage stops at the first null name, so a new entry must go above the closing pair.
const ManualEntry kEnvironment[] = {
    {"ALBUM_WINDIR",
     "The Windows directory, where the profiles WIN.INI and ZENVOLL.INI are read. Default: "
     "$XDG_CONFIG_HOME/vellumoire, else ~/.config/vellumoire."},
    {"ALBUM_DRIVE_<X>",
     "The host directory that the drive letter X: stands for in album and picture paths, for "
     "example ALBUM_DRIVE_D=/media/photos makes D:\\TRIP\\IMG_1.JPG the file "
     "/media/photos/TRIP/IMG_1.JPG."},
    {"ALBUM_TODAY", "Fixes today's date (YYYY-MM-DD) for the printed footers."},
    {"ALBUM_PAPER", "The paper size of printed PDF files: Letter (the default) or A4."},
    {"WIN.INI [intl] iDate, sDate",
     "The order of the printed date (0 month-day-year, 1 day-month-year, 2 year-month-day) and "
     "its separator (at most two characters, '/' by default)."},
    {"ZENVOLL.INI [VELLUMOIRE] ALTERNATEPICTUREPATH",
     "The alternate picture path: an album file on that drive is opened for reading only and is "
     "never saved in place."},
    {nullptr, nullptr},
};

namespace {

// Works in two passes, and their order matters: were the line-start guard added first, its own
// backslash would be doubled by the other pass. For example, ".nf -x" becomes ".nf \-x" and then
// "\&.nf \-x", which prints as plain text.
std::string roffEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // A line starting with '.' or '\'' would be a request.
  std::string safe;
  // True at the outset because the text's first character begins a line too.
  bool lineStart = true;
  for (char c : out) {
    if (lineStart && (c == '.' || c == '\'')) safe += "\\&";
    safe += c;
    lineStart = c == '\n';
  }
  return safe;
}

}  // namespace

std::string manualPage(Program& program) {
  std::ostringstream m;
  m << ".TH ALBUM 1 \"\" \"" << PROGRAM_NAME << " " << PROGRAM_VERSION << "\" \"User Commands\"\n";
  m << ".SH NAME\nalbum \\- keep picture albums of category tabs\n";
  m << ".SH SYNOPSIS\n.B album\n.I COMMAND\n[\\fIARGUMENTS\\fR] [\\fIOPTIONS\\fR]\n.br\n"
       ".B album\n\\-\\-help | \\-\\-version | help \\fICOMMAND\\fR\n";
  m << ".SH DESCRIPTION\n" << roffEscape(kDescription) << "\n";
  m << ".SH COMMANDS\n";
  for (auto& command : program.commands) {
    // Program's constructor adds a sub-command for each entry of its list, so this look-up by name
    // finds one.
    CLI::App* sub = program.app.get_subcommand(command->name());
    m << ".SS " << command->name() << "\n" << roffEscape(command->summary()) << ".\n";
    // The help is already laid out in columns; .nf keeps its line breaks until .fi turns filling
    // on again.
    m << ".PP\n.nf\n" << roffEscape(sub->help(PROGRAM_NAME)) << ".fi\n";
  }
  m << ".SH ENVIRONMENT AND SETTINGS\n";
  for (const ManualEntry* e = kEnvironment; e->name != nullptr; ++e)
    m << ".TP\n.B " << roffEscape(e->name) << "\n" << roffEscape(e->text) << "\n";
  m << ".SH EXIT STATUS\n";
  for (const ExitCode& e : EXIT_CODES)
    m << ".TP\n.B " << e.code << "\n" << roffEscape(exitCodeText(e)) << "\n";
  m << ".SH FILES\n.TP\n.B QKVER10.TMP\nThe temporary file of a save, in the album's "
       "directory; it exists only while an album is saved.\n";
  return m.str();
}

}  // namespace cli
