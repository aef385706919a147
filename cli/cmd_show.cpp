// album show: show an album's header, tabs and pictures.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class ShowCommand : public Command {
 public:
  const char* name() const override { return "show"; }
  const char* summary() const override { return "Show an album's header, tabs and pictures"; }
  const char* example() const override { return "album show"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album show: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeShowCommand() { return std::make_unique<ShowCommand>(); }

}  // namespace cli
