// album rm: remove a picture from a tab.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class RmCommand : public Command {
 public:
  const char* name() const override { return "rm"; }
  const char* summary() const override { return "Remove a picture from a tab"; }
  const char* example() const override { return "album rm"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album rm: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeRmCommand() { return std::make_unique<RmCommand>(); }

}  // namespace cli
