#pragma once
// A sub-command of the album program.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "cli/exit_codes.h"

namespace cli {

class Arguments;

// The program's name, as people type it and as its messages begin.
constexpr const char* PROGRAM_NAME = "album";

struct Context {
  std::ostream& out;
  std::ostream& err;
  bool terminal;             // standard error is a terminal: show meters
  const char* command = "";  // the command that runs (its name()), named in its messages
};

class Command {
 public:
  virtual ~Command() = default;
  virtual const char* name() const = 0;
  virtual const char* summary() const = 0;  // one line for the command list
  virtual const char* example() const = 0;  // one example command line, with its effect
  // Declares the command's arguments and options.
  virtual void configure(Arguments& arguments) = 0;
  // Runs after the arguments were parsed; the result is the exit code.
  virtual int run(Context& context) = 0;
};

using CommandList = std::vector<std::unique_ptr<Command>>;
CommandList makeCommands();

// The program: parses argv, runs the command, returns the exit code.
int runProgram(int argc, char** argv, std::ostream& out, std::ostream& err);

// The program's help (topic "") or a command's; false when there is no such command.
bool helpText(const std::string& topic, std::string& text);

}  // namespace cli
