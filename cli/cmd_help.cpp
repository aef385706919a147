// album help: the help of a command.

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/commands.h"
#include "cli/program.h"

namespace cli {

namespace {

class HelpCommand : public Command {
 public:
  const char* name() const override { return "help"; }
  const char* summary() const override { return "Show the help of a command"; }
  const char* example() const override {
    return "album help merge     # the arguments and options of 'album merge', with an example";
  }
  void configure(CLI::App& app) override {
    app.add_option("COMMAND", topic_, "The command to describe; without it, the command list");
  }
  int run(Context& context) override {
    Program program;
    if (topic_.empty()) {
      context.out << program.app.help();
      return 0;
    }
    for (auto& command : program.commands) {
      if (topic_ == command->name()) {
        context.out << program.app.get_subcommand(topic_)->help("album");
        return 0;
      }
    }
    context.err << "album help: there is no command '" << topic_ << "' (try 'album --help')\n";
    return EXIT_USAGE;
  }

 private:
  std::string topic_;
};

}  // namespace

std::unique_ptr<Command> makeHelpCommand() { return std::make_unique<HelpCommand>(); }

}  // namespace cli
