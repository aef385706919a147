// A library name as a person reads it: as the disk spells it where the file exists.

#include <cerrno>
#include <new>
#include <string>

#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/files.h"
#include "outside/platform/user_files.h"

namespace platform {

std::string homeFolder() { return homeDirectory(); }

std::string displayName(const char* name) {
  std::string stored = name == nullptr ? "" : name;
  if (!stored.empty()) {
    bool exists = fileExists(stored.c_str());
    std::string host = exists ? hostPath(stored.c_str()) : std::string();
    // Without memory to look, the disk's spelling is not known: said as memory running out,
    // never as another spelling.
    if ((!exists || host.empty()) && lastFileError() == ENOMEM) throw std::bad_alloc();
    if (!host.empty()) return host;
  }
  std::string text = utf8FromAnsi(stored);
  if (!(text.size() >= 2 && text[1] == ':'))
    for (char& c : text)
      if (c == '\\') c = '/';
  return text;
}

}  // namespace platform
