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

}  // namespace platform::detail
