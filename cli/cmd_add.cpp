// album add: add pictures to a tab.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class AddCommand : public Command {
 public:
  const char* name() const override { return "add"; }
  const char* summary() const override { return "Add pictures to a tab"; }
  const char* example() const override { return "album add"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album add: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeAddCommand() { return std::make_unique<AddCommand>(); }

}  // namespace cli
