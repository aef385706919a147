// album new: make a new empty album file.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class NewCommand : public Command {
 public:
  const char* name() const override { return "new"; }
  const char* summary() const override { return "Make a new empty album file"; }
  const char* example() const override { return "album new"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album new: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeNewCommand() { return std::make_unique<NewCommand>(); }

}  // namespace cli
