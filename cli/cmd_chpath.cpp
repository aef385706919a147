// album chpath: rewrite the picture paths of an album.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class ChpathCommand : public Command {
 public:
  const char* name() const override { return "chpath"; }
  const char* summary() const override { return "Rewrite the picture paths of an album"; }
  const char* example() const override { return "album chpath"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album chpath: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makeChpathCommand() { return std::make_unique<ChpathCommand>(); }

}  // namespace cli
