// album rmtab: remove a tab and its pictures.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class RmtabCommand : public Command {
 public:
  const char* name() const override { return "rmtab"; }
  const char* summary() const override { return "Remove a tab and its pictures"; }
  const char* example() const override { return "album rmtab"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album rmtab: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeRmtabCommand() { return std::make_unique<RmtabCommand>(); }

}  // namespace cli
