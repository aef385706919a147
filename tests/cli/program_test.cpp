// The program's first answers: no command at all, a mistyped command, help and version.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/exit_codes.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::ProgramRun;
using testing_support::runAlbum;

// Starts the album program through runAlbum with one argument list at a time and checks the exit
// code, standard output and standard error it returns. Misuse must leave standard output empty and
// put its message on standard error with the usage exit code, while a request for help or the
// version exits 0 and answers on standard output.
TEST(Program, NoCommandPrintsTheUsageAsAUsageError) {
  ProgramRun r = runAlbum({});
  EXPECT_EQ(r.code, cli::EXIT_USAGE);
  EXPECT_EQ(r.out, "");
  for (const char* listed : {"show", "merge", "print", "--help"})
    EXPECT_NE(r.err.find(listed), std::string::npos) << listed << " in:\n" << r.err;
  // Asked for, the same usage is an answer.
  ProgramRun help = runAlbum({"--help"});
  EXPECT_EQ(help.code, 0);
  // Compares the two texts whole, so the usage may not differ between the two streams by even a
  // byte.
  EXPECT_EQ(help.out, r.err);
}

TEST(Program, AnUnknownCommandIsNamedWithTheNearestOne) {
  struct Case {
    std::vector<std::string> args;
    const char* said;  // the whole line
  } cases[] = {
      {{"shwo", "trip.alb"}, "album: unknown command 'shwo'; did you mean 'show'? (try 'album --help')\n"},
      {{"mrege", "a.alb", "b.alb"}, "album: unknown command 'mrege'; did you mean 'merge'? (try 'album --help')\n"},
      {{"prnt"}, "album: unknown command 'prnt'; did you mean 'print'? (try 'album --help')\n"},
      {{"Show"}, "album: unknown command 'Show'; did you mean 'show'? (try 'album --help')\n"},
      {{"ad"}, "album: unknown command 'ad'; did you mean 'add'? (try 'album --help')\n"},
      {{"photograph"}, "album: unknown command 'photograph' (try 'album --help')\n"},
      {{"x"}, "album: unknown command 'x' (try 'album --help')\n"},
  };
  // A swapped pair, a dropped letter or a wrong capital still earns a suggestion: 'ad' gives
  // 'add'. 'photograph' and 'x' get none, and their line leaves out the "did you mean" part.
  for (const Case& c : cases) {
    ProgramRun r = runAlbum(c.args);
    EXPECT_EQ(r.code, cli::EXIT_USAGE) << c.args[0];
    EXPECT_EQ(r.out, "") << c.args[0];
    EXPECT_EQ(r.err, c.said);
  }
}

TEST(Program, OptionsBeforeAnyCommandStillWork) {
  EXPECT_EQ(runAlbum({"--version"}).code, 0);
  EXPECT_NE(runAlbum({"--version"}).out.find("album "), std::string::npos);
  EXPECT_EQ(runAlbum({"--no-such-option"}).code, cli::EXIT_USAGE);
}

// The README's table of exit codes is the program's: each row a code, its name and its
// meaning, in the table's order (the README marks commands and names as code).
TEST(Program, TheReadmeListsTheExitCodesOfTheTable) {
  std::ifstream in(std::string(ALBUM_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in) << "README.md";
  std::stringstream readme;
  readme << in.rdbuf();
  std::string text = readme.str();
  std::size_t at = text.find("## Exit codes");
  ASSERT_NE(at, std::string::npos);
  std::istringstream section(text.substr(at, text.find("\n## ", at + 1) - at));
  std::vector<std::string> rows, wanted;
  for (std::string line; std::getline(section, line);) {
    if (line.rfind("| ", 0) != 0 || line.rfind("| Code", 0) == 0) continue;
    std::string row;
    for (char c : line)
      if (c != '`') row += c;
    rows.push_back(row);
  }
  for (const cli::ExitCode& e : cli::EXIT_CODES)
    wanted.push_back("| " + std::to_string(e.code) + " | " + e.name + " | " + e.text + " |");
  EXPECT_EQ(rows, wanted);
}

}  // namespace
