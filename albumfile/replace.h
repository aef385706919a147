#pragma once
// The runtime's delete and rename take names folded to upper case and converted to the OEM
// character set; the platform resolves such a name to the same host file as the ANSI one.

// Replaces target by tmpName in one atomic rename: at no moment is the target missing. False
// when the rename failed; both files are then as they were.
bool renameOverTarget(const char* target, const char* tmpName);
// The runtime's delete of an ANSI name (folded and converted first). False when it failed.
bool runtimeRemove(const char* name);
