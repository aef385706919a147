// album next: find the next matching picture.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class NextCommand : public Command {
 public:
  const char* name() const override { return "next"; }
  const char* summary() const override { return "Find the next matching picture"; }
  const char* example() const override { return "album next"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album next: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeNextCommand() { return std::make_unique<NextCommand>(); }

}  // namespace cli
