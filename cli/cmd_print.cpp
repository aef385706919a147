// album print: print an album to a pdf file.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"

namespace cli {

namespace {

class PrintCommand : public Command {
 public:
  const char* name() const override { return "print"; }
  const char* summary() const override { return "Print an album to a PDF file"; }
  const char* example() const override { return "album print"; }
  void configure(CLI::App& app) override { app.allow_extras(); }
  int run(Context& context) override {
    context.err << "album print: not available in this build\n";
    return 70;
  }
};

}  // namespace

std::unique_ptr<Command> makePrintCommand() { return std::make_unique<PrintCommand>(); }

}  // namespace cli
