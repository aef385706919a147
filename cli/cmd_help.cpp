// album help: the help of a command.

#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"

namespace cli {

namespace {

// Passes the topic to helpText and prints what it fills in; a false result means that no command
// has that name. The message then goes to the error stream with a usage exit code, and the normal
// output stays empty.
class HelpCommand : public Command {
 public:
  const char* name() const override { return "help"; }
  const char* summary() const override { return "Show the help of a command"; }
  const char* example() const override {
    return "album help merge     # the arguments and options of 'album merge', with an example";
  }
  void configure(Arguments& arguments) override {
    // Optional, so topic_ stays empty when no command is named and run hands it to helpText as it
    // is.
    arguments.optional("COMMAND", topic_, "The command to describe; without it, the command list");
  }
  int run(Context& context) override {
    std::string text;
    if (helpText(topic_, text)) {
      context.out << text;
      return 0;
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
