#pragma once
// Runs the album program in-process, as a person would type it, and keeps what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace testing_support {

struct ProgramRun {
  int code;
  std::string out, err;
};

// args without the program's name: {"show", "trip.alb"}.
inline ProgramRun runAlbum(std::vector<std::string> args) {
  args.insert(args.begin(), "album");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  int code = cli::runProgram(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

}  // namespace testing_support
