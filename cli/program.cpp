// The album program: a table of sub-commands, --help and --version, and exit code 64 with one
// line for a usage error (the usage itself when no command is given, and the nearest command
// for one mistyped).

#include "cli/program.h"

#include <algorithm>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "app/text.h"
#include "cli/arguments.h"
#include "cli/manual.h"
#include "cli/tab_lookup.h"
#include "cli/version.h"
#include "vellumoire/platform/env.h"
#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/msgbox.h"
#include "vellumoire/platform/signals.h"

using platform::IDOK;

namespace cli {

namespace {

std::string footer() {
  std::string text =
      "Run 'album help COMMAND' or 'album COMMAND --help' for a command's arguments and an "
      "example.\n\nExit codes:\n";
  for (const ExitCode& e : EXIT_CODES) {
    std::string code = std::to_string(e.code);
    text += "  " + code + std::string(4 - code.size(), ' ') + exitCodeText(e) + "\n";
  }
  return text;
}

// The library's message boxes go to the command's error stream while it runs, as
// "Caption: text" lines; every other call goes to the Env that was in force, which is put back
// however the command ends.
class MessagesToStream final : public platform::EnvWrapper {
 public:
  explicit MessagesToStream(std::ostream& err)
      : EnvWrapper(platform::env()), err_(err), previous_(platform::setEnv(this)) {}
  ~MessagesToStream() override { platform::setEnv(previous_); }

  int messageBox(const char* text, const char* caption, unsigned) override {
    err_ << platform::utf8FromAnsi(caption ? caption : "") << ": "
         << app::messageText(text ? text : "") << "\n";
    return IDOK;
  }

 private:
  std::ostream& err_;
  platform::Env* previous_;
};

// How many letters must be added, dropped, changed or exchanged with a neighbour to turn one
// word into the other.
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The command a mistyped name most likely meant; "" when none is near enough (at most two
// changes, and fewer than the name has letters).
std::string nearestCommand(const CommandList& commands, const std::string& typed) {
  std::string best;
  std::size_t bestDistance = 3;
  for (const auto& command : commands) {
    std::size_t distance = editDistance(typed, command->name());
    if (distance < bestDistance && distance < typed.size()) {
      best = command->name();
      bestDistance = distance;
    }
  }
  return best;
}

// The command word of the arguments: the first that is not an option ("" when there is none).
std::string commandWord(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] != nullptr && argv[i][0] != '-') return argv[i];
  return "";
}

bool isCommand(const CommandList& commands, const std::string& word) {
  for (const auto& command : commands)
    if (word == command->name()) return true;
  return false;
}

// A command's arguments declared on its sub-command of the parser.
class SubcommandArguments : public Arguments {
 public:
  explicit SubcommandArguments(CLI::App& app) : app_(app) {}
  void required(const char* name, std::string& into, const char* help) override {
    app_.add_option(name, into, help)->required();
  }
  void required(const char* name, long& into, const char* help) override {
    app_.add_option(name, into, help)->required();
  }
  void required(const char* name, std::vector<std::string>& into, const char* help) override {
    app_.add_option(name, into, help)->required();
  }
  void optional(const char* name, std::string& into, const char* help) override {
    app_.add_option(name, into, help);
  }
  void optional(const char* name, std::vector<std::string>& into, const char* help) override {
    app_.add_option(name, into, help);
  }
  void optional(const char* name, int& into, int low, int high, const char* help) override {
    app_.add_option(name, into, help)->check(CLI::Range(low, high));
  }
  void flag(const char* name, bool& into, const char* help) override {
    app_.add_flag(name, into, help);
  }
  void footer(const char* text) override { app_.footer(text); }

 private:
  CLI::App& app_;
};

}  // namespace

Program::Program()
    : app(std::string(PROGRAM_NAME) +
              ": keep picture albums, notebooks of category tabs holding pictures.",
          PROGRAM_NAME),
      commands(makeCommands()) {
  app.footer(footer());
  app.set_version_flag("--version", std::string(PROGRAM_NAME) + " " + PROGRAM_VERSION);
  app.add_flag("--manpage", manpage, "Print the manual page (roff) and exit")->group("");
  app.require_subcommand(0, 1);
  for (auto& command : commands) {
    CLI::App* sub = app.add_subcommand(command->name(), command->summary());
    sub->footer(std::string("Example:\n  ") + command->example());
    SubcommandArguments arguments(*sub);
    command->configure(arguments);
    Command* self = command.get();
    sub->final_callback([this, self] { chosen = self; });
  }
}

namespace {

int parseAndRun(Program& program, int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (std::string word = commandWord(argc, argv);
      !word.empty() && !isCommand(program.commands, word)) {
    std::string nearest = nearestCommand(program.commands, word);
    err << PROGRAM_NAME << ": unknown command '" << word << "'";
    if (!nearest.empty()) err << "; did you mean '" << nearest << "'?";
    err << " (try '" << PROGRAM_NAME << " --help')\n";
    return EXIT_USAGE;
  }
  try {
    program.app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help and --version
    program.app.exit(e, out, err);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    if (what.empty()) what = e.get_name();
    std::string who = PROGRAM_NAME;
    for (CLI::App* sub : program.app.get_subcommands()) who += " " + sub->get_name();
    err << who << ": " << what << " (try '" << who << " --help')\n";
    return EXIT_USAGE;
  }
  if (program.manpage) {
    out << manualPage(program);
    return 0;
  }
  if (program.chosen == nullptr) {  // no command: the usage, as a usage error
    err << program.app.help();
    return EXIT_USAGE;
  }
  Context context{out, err, platform::stderrIsTerminal(), program.chosen->name()};
  MessagesToStream messages(err);
  return program.chosen->run(context);
}

}  // namespace

int runProgram(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // Memory can run out anywhere: in the argument parser, in a text the command builds, in the
  // output. Whatever the command had not saved by then is left as it was; the program says so
  // in one line, without building a text of its own.
  Program* program = nullptr;
  try {
    program = new Program;
    int code = parseAndRun(*program, argc, argv, out, err);
    delete program;
    return code;
  } catch (const std::bad_alloc&) {
    err << PROGRAM_NAME;
    if (program != nullptr && program->chosen != nullptr) err << " " << program->chosen->name();
    err << ": out of memory\n";
    delete program;
    return EXIT_OUT_OF_MEMORY;
  }
}

bool helpText(const std::string& topic, std::string& text) {
  Program program;
  if (topic.empty()) {
    text = program.app.help();
    return true;
  }
  for (auto& command : program.commands) {
    if (topic == command->name()) {
      text = program.app.get_subcommand(topic)->help(PROGRAM_NAME);
      return true;
    }
  }
  return false;
}

}  // namespace cli
