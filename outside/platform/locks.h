#pragma once
// Inside the file door: OF_SHARE_DENY_WRITE between opens, kept with open file description
// locks, so that it holds between two opens in one process as well as in two processes, and
// ends with the open (also when the process dies).

#include <string>

namespace platform::detail {

// Takes the share locks of an open on fd: `writes` when it has write access, `deniesWrite`
// when it denies writing to others. 0 on success; EBUSY when another open conflicts (the
// open then holds nothing); otherwise the error of the lock call (a file system without
// such locks gives ENOLCK or EINVAL: the open is refused rather than left unprotected).
int takeShareLocks(int fd, bool writes, bool deniesWrite);

// Whether some open of this door (in any process) holds the file at host path: 0 when none
// does, EBUSY when one does. A file that cannot be looked at (missing, unreadable, not a
// regular file) gives 0: the caller's own call then reports what is wrong with it.
int heldByAnOpen(const std::string& host);

// Keeps the opens of a directory's files from slipping between a removal's or a rename's
// question "does an open hold this file?" and the removal or rename itself. Without it, a
// program could open an album just after another program's save asked and just before that
// save renamed its new album over it, and later save its stale copy over the new one: an
// update lost although both programs reported success. Opens hold the directory's lock
// shared (many at once), removals and renames hold it exclusive; each for microseconds. The
// lock is flock(2) on the directory, released with the descriptor or the process. Where the
// directory cannot be opened or locked, the guard does nothing and the share locks alone
// decide, as before; where another program holds it too long, the call is refused.
// The exclusive lock of the directory of hostPath for this thread, for a save's whole
// replacement (DirectoryHold in files.h); the door's calls of this thread in that directory
// then skip their guard. The descriptor, or -1 when it cannot be had (or the thread holds a
// directory already).
int holdDirectory(const std::string& hostPath);
void releaseDirectory(int fd);

class DirectoryGuard {
 public:
  DirectoryGuard(const std::string& hostPath, bool exclusive);
  // A rename: both directories, in one order, so that two renames cannot wait on each other.
  DirectoryGuard(const std::string& hostA, const std::string& hostB);
  ~DirectoryGuard();
  // True when another program held the directory for longer than a save takes (a few
  // seconds: a program stopped or stuck inside its save): the guarded call is refused as
  // for another program's open, rather than waiting for ever.
  bool refused() const;
  DirectoryGuard(const DirectoryGuard&) = delete;
  DirectoryGuard& operator=(const DirectoryGuard&) = delete;

 private:
  int first_ = -1;
  int second_ = -1;
};
// Holds the file at host path against every other open (as an open with write access that
// denies writing) until the returned descriptor is closed. -1 when nothing is held: `busy` is
// then EBUSY when another open holds the file, else 0 (a file that cannot be looked at, as
// for heldByAnOpen). A rename or removal holds its files across the act, so that no open can
// come between its check and the act (and keep the replaced file to save it over the new one).
int holdAgainstOpens(const std::string& host, int& busy);

}  // namespace platform::detail
