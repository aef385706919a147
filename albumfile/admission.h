#pragma once
// Whether a save may write a new target.

// Tests that name can be written without changing an existing file: an existing file is
// opened for reading and writing (nothing is written, nothing is cut), a missing one is
// created empty. *created tells whether the test made the file. False when the test stream
// cannot be made or the open fails (another program holds the file, it is read-only, its
// directory is missing...).
bool admitTarget(const char* name, bool* created);
