// album check: list the pictures whose files cannot be found.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class CheckCommand : public Command {
 public:
  const char* name() const override { return "check"; }
  const char* summary() const override { return "List the pictures whose files cannot be found"; }
  const char* example() const override { return "album check"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album check: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace cli
