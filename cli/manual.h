#pragma once
// The texts that the program's help, its manual page and the README share.

#include <string>

namespace cli {

struct ManualEntry {
  const char* name;
  const char* text;
};

extern const ManualEntry kEnvironment[];  // ends with {nullptr, nullptr}
extern const char* const kDescription;

class Command;
struct Program;

// The manual page (roff) for the whole program.
std::string manualPage(Program& program);

}  // namespace cli
