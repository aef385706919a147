// album caption: set a picture's caption.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class CaptionCommand : public Command {
 public:
  const char* name() const override { return "caption"; }
  const char* summary() const override { return "Set a picture's caption"; }
  const char* example() const override { return "album caption"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album caption: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeCaptionCommand() { return std::make_unique<CaptionCommand>(); }

}  // namespace cli
