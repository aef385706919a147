// The runtime library's DOS delete and rename. The library hands them OEM names: its ANSI
// name upper-cased with AnsiUpper and converted with AnsiToOem. Each component is found by
// comparing it with the upper-cased OEM form of the directory's entries (outside/platform/
// names.h), so the OEM name reaches the host file that the ANSI name reaches, also where the
// conversion lost a character.
//
// dosRename replaces an existing target in one step (a host rename), where DOS refused to
// rename onto an existing name: the save renames its temporary file onto the album and must
// never leave a moment without an album under its name. A target that exists under another
// spelling (TRIP.ALB onto trip.alb) is that file and keeps its spelling; a target that does
// not exist yet is created with the spelling that OemToAnsi gives back (upper case).

#include "outside/platform/files_internal.h"
#include "outside/platform/env_posix.h"
#include "outside/platform/names.h"

namespace platform::posix {

int dosRemove(const char* oemName) {
  return detail::withoutExceptions(-1, [&] {
    std::string host;
    int error = detail::resolveOemName(oemName, host);
    if (error == 0) error = detail::removeHostFile(host);
    detail::setFileError(error);
    return error == 0 ? 0 : -1;
  });
}

int dosRename(const char* oemFrom, const char* oemTo) {
  return detail::withoutExceptions(-1, [&] {
    std::string hostFrom, hostTo;
    int error = detail::resolveOemNames(oemFrom, oemTo, hostFrom, hostTo);
    if (error == 0) error = detail::renameHostFile(hostFrom, hostTo);
    detail::setFileError(error);
    return error == 0 ? 0 : -1;
  });
}

}  // namespace platform::posix
