// album help: show the help of a command.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class HelpCommand : public Command {
 public:
  const char* name() const override { return "help"; }
  const char* summary() const override { return "Show the help of a command"; }
  const char* example() const override { return "album help"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album help: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeHelpCommand() { return std::make_unique<HelpCommand>(); }

}  // namespace cli
