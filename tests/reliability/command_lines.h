#pragma once
// Every command of the album program, as one command line on the command fixture. The command
// loops walk all of them.

#include <string>
#include <vector>

#include "tests/reliability/command_world.h"

namespace reliability {

struct CommandLine {
  const char* name;
  std::vector<std::string> args;  // without the program's name
  bool writes = false;            // writes an album file: it takes part in the crash loop
  // Saves its target after each source (merge): between the old and the new file, the target
  // may also be a complete album of an earlier step.
  bool steps = false;
};

inline const std::vector<CommandLine>& commandLines() {
  static const std::vector<CommandLine> list = [] {
    const CommandTemplates& t = CommandTemplates::get();
    const std::string a = t.run("A.ALB"), b = t.run("B.ALB"), c = t.run("C.ALB");
    return std::vector<CommandLine>{
        {"new", {"new", c}, true},
        {"show", {"show", a}},
        {"show --json", {"show", "--json", a}},
        {"add", {"add", a, "Beach", t.picture("IMG_0002.JPG"), "--caption", "Noon"}, true},
        {"add (new tab)", {"add", a, "Harbour", t.picture("Harbour/IMG_0201.JPG")}, true},
        {"import", {"import", a, t.picture("Import")}, true},
        {"rmtab", {"rmtab", a, "Snow"}, true},
        {"rm", {"rm", a, "beach", "1"}, true},
        {"rename", {"rename", a, "Snow", "Winter"}, true},
        {"caption", {"caption", a, "Beach", "2", "Dunes"}, true},
        {"sort", {"sort", a}, true},
        {"swap", {"swap", a, "Snow", "Beach"}, true},
        {"find", {"find", a, "img_01"}, true},
        {"next", {"next", a, "IMG_0102"}},
        {"merge", {"merge", c, a, b}, true, true},
        {"merge (into an album)", {"merge", a, b}, true},
        {"chpath", {"chpath", a, t.runDir() + "/moved", "--from", t.picture("Beach")}, true},
        {"print", {"print", a, t.run("A.PDF")}},
        {"check", {"check", a}},
        {"mv", {"mv", a, "Beach", "1", "--to", "Snow"}, true},
        {"cp", {"cp", a, "Beach", "1-2", "--to", "Snow"}, true},
        {"sort (a tab by name)", {"sort", a, "Beach", "--by", "name"}, true},
        {"sort (a tab by date)", {"sort", a, "Beach", "--by", "date"}, true},
        {"import --new", {"import", a, t.picture("Import"), "--new"}, true},
        {"thumbnail", {"thumbnail", a, t.run("A.PNG"), "--size", "64"}},
    };
  }();
  return list;
}

}  // namespace reliability
