// album rename: rename a tab.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class RenameCommand : public Command {
 public:
  const char* name() const override { return "rename"; }
  const char* summary() const override { return "Rename a tab"; }
  const char* example() const override { return "album rename"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album rename: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeRenameCommand() { return std::make_unique<RenameCommand>(); }

}  // namespace cli
