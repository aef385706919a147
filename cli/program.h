#pragma once
// The program's command-line description: the top-level options and one sub-command per
// Command, built once and shared by parsing, `album help` and the manual page.

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace cli {

struct Program {
  Program();
  CLI::App app;
  CommandList commands;
  Command* chosen = nullptr;
  bool manpage = false;
};

}  // namespace cli
