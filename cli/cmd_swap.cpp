// album swap: exchange the places of two tabs.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class SwapCommand : public Command {
 public:
  const char* name() const override { return "swap"; }
  const char* summary() const override { return "Exchange the places of two tabs"; }
  const char* example() const override { return "album swap"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album swap: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeSwapCommand() { return std::make_unique<SwapCommand>(); }

}  // namespace cli
