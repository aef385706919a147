#pragma once
// The runtime's delete and rename take names folded to upper case and converted to the OEM
// character set; the platform resolves such a name to the same host file as the ANSI one.

// Replaces target by tmpName in one atomic rename: at no moment is the target missing. 0 on
// success; on failure both files are as they were.
int replaceTarget(const char* target, const char* tmpName);
// The runtime's delete of an ANSI name (folded and converted first). 0 on success.
int runtimeRemove(const char* name);
