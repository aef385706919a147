#pragma once
// Inside the file door (outside/platform/files*.cpp): the error that lastFileError() reports,
// the table of open handles, the guard that keeps std::bad_alloc inside, and the host-side
// remove and rename that both the ANSI and the OEM entry points end in.

#include <cerrno>
#include <new>
#include <string>

#include "vellumoire/platform/files.h"

namespace platform::detail {

void setFileError(int error);
// Keeps error for takeFailureCause when it is one of the causes a failed save is told by
// (files.h); any other error, and 0, leave the kept cause as it is. setFileError calls it, and
// so does every free file call with the error of the Env in force, so that an Env of a
// program or a test that fails a call itself tells its cause as the host's would.
void noteFailureCause(int error);

// The one refusal kept for refusedForAnotherOpen: the host file that another open held. An
// open of it for writing that succeeds forgets it. Neither allocates.
void noteRefusal(const std::string& host);
void forgetRefusal(const std::string& host);
bool lastRefusalWas(const std::string& host);

// Runs body; a std::bad_alloc (from a string or vector of the resolution) becomes ENOMEM and
// the call's failure result.
template <class Result, class Body>
Result withoutExceptions(Result onFailure, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    setFileError(ENOMEM);
    return onFailure;
  }
}

// What an open handle may do. The handle is the host descriptor itself; the table tells the
// library's handles from any other descriptor of the process.
struct HandleAccess {
  bool open = false;
  bool canRead = false;
  bool canWrite = false;
};
bool registerHandle(int fd, bool canRead, bool canWrite);  // false when out of memory
HandleAccess handleAccess(FileHandle f);  // open = false for a handle that is not ours
void forgetHandle(FileHandle f);

// Remove and rename on resolved host paths. Both refuse (EBUSY) a file that an open of this
// door holds, as the desktop platform refuses to delete or rename an open file. 0 on
// success, else the error (also set as the file error).
int removeHostFile(const std::string& host);
int renameHostFile(const std::string& from, const std::string& to);

}  // namespace platform::detail
