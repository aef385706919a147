#pragma once
// What a command takes on its command line, declared without the parser's own types. The
// command-line parser is a large header library; only the program's description
// (program.cpp) compiles it, so each command's file stays small to build.
//
// A name that starts with "--" is an option; any other name is a positional argument, taken in
// the order declared (a list takes the rest of them; an option's list may be given more than
// once).

#include <string>
#include <vector>

namespace cli {

class Arguments {
 public:
  virtual ~Arguments() = default;
  virtual void required(const char* name, std::string& into, const char* help) = 0;
  virtual void required(const char* name, long& into, const char* help) = 0;
  virtual void required(const char* name, std::vector<std::string>& into, const char* help) = 0;
  virtual void optional(const char* name, std::string& into, const char* help) = 0;
  virtual void optional(const char* name, std::vector<std::string>& into, const char* help) = 0;
  // An optional whole number from low to high.
  virtual void optional(const char* name, int& into, int low, int high, const char* help) = 0;
  virtual void flag(const char* name, bool& into, const char* help) = 0;
  // Text shown after the command's help.
  virtual void footer(const char* text) = 0;
};

}  // namespace cli
