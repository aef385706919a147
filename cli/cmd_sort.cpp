// album sort: sort the tabs by name.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class SortCommand : public Command {
 public:
  const char* name() const override { return "sort"; }
  const char* summary() const override { return "Sort the tabs by name"; }
  const char* example() const override { return "album sort"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album sort: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeSortCommand() { return std::make_unique<SortCommand>(); }

}  // namespace cli
