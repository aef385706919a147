// The album program: a table of sub-commands, --help and --version, and exit code 64 with one
// line for a usage error.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/command.h"
#include "cli/version.h"
#include "outside/platform/signals.h"

namespace cli {

namespace {

std::string footer() {
  return "Run 'album help COMMAND' or 'album COMMAND --help' for the options and an example.\n"
         "Exit codes: 0 success; 1 to 11 the album status (see 'man album'); 64 usage error.";
}

}  // namespace

int runProgram(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CommandList commands = makeCommands();
  CLI::App app{"album: keep picture albums (notebooks of category tabs holding pictures).",
               "album"};
  app.footer(footer());
  app.set_version_flag("--version", std::string("album ") + PROGRAM_VERSION);
  app.require_subcommand(0, 1);
  Command* chosen = nullptr;
  for (auto& command : commands) {
    CLI::App* sub = app.add_subcommand(command->name(), command->summary());
    sub->footer(std::string("Example:\n  ") + command->example());
    command->configure(*sub);
    Command* self = command.get();
    sub->final_callback([&chosen, self] { chosen = self; });
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help and --version
    app.exit(e, out, err);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    if (what.empty()) what = e.get_name();
    err << "album: " << what << " (try 'album --help')\n";
    return EXIT_USAGE;
  }
  if (chosen == nullptr) {
    out << app.help();
    return 0;
  }
  Context context{out, err, platform::stderrIsTerminal()};
  return chosen->run(context);
}

}  // namespace cli
