// The album program: a table of sub-commands, --help and --version, and exit code 64 with one
// line for a usage error.

#include "cli/program.h"

#include <new>
#include <ostream>

#include "cli/manual.h"
#include "cli/tab_lookup.h"
#include "cli/version.h"
#include "vellumoire/platform/env.h"
#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/msgbox.h"
#include "vellumoire/platform/signals.h"

namespace cli {

namespace {

std::string footer() {
  std::string text =
      "Run 'album help COMMAND' or 'album COMMAND --help' for a command's arguments and an "
      "example.\n\nExit codes:\n";
  for (const ManualEntry* e = kExitCodes; e->name != nullptr; ++e)
    text += "  " + std::string(e->name) + (e->name[1] ? "  " : "   ") + e->text + "\n";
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
         << platform::utf8FromAnsi(text ? text : "") << "\n";
    return IDOK;
  }

 private:
  std::ostream& err_;
  platform::Env* previous_;
};

}  // namespace

Program::Program()
    : app("album: keep picture albums, notebooks of category tabs holding pictures.", "album"),
      commands(makeCommands()) {
  app.footer(footer());
  app.set_version_flag("--version", std::string("album ") + PROGRAM_VERSION);
  app.add_flag("--manpage", manpage, "Print the manual page (roff) and exit")->group("");
  app.require_subcommand(0, 1);
  for (auto& command : commands) {
    CLI::App* sub = app.add_subcommand(command->name(), command->summary());
    sub->footer(std::string("Example:\n  ") + command->example());
    command->configure(*sub);
    Command* self = command.get();
    sub->final_callback([this, self] { chosen = self; });
  }
}

namespace {

int parseAndRun(Program& program, int argc, char** argv, std::ostream& out, std::ostream& err) {
  try {
    program.app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help and --version
    program.app.exit(e, out, err);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    if (what.empty()) what = e.get_name();
    std::string who = "album";
    for (CLI::App* sub : program.app.get_subcommands()) who += " " + sub->get_name();
    err << who << ": " << what << " (try '" << who << " --help')\n";
    return EXIT_USAGE;
  }
  if (program.manpage) {
    out << manualPage(program);
    return 0;
  }
  if (program.chosen == nullptr) {
    out << program.app.help();
    return 0;
  }
  Context context{out, err, platform::stderrIsTerminal()};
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
    err << "album";
    if (program != nullptr && program->chosen != nullptr) err << " " << program->chosen->name();
    err << ": out of memory\n";
    delete program;
    return EXIT_OUT_OF_MEMORY;
  }
}

}  // namespace cli
