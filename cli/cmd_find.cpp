// album find: gather every matching picture into the found tab.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class FindCommand : public Command {
 public:
  const char* name() const override { return "find"; }
  const char* summary() const override { return "Gather every matching picture into the Found tab"; }
  const char* example() const override { return "album find"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album find: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeFindCommand() { return std::make_unique<FindCommand>(); }

}  // namespace cli
