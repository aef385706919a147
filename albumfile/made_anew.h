#pragma once
// When a new album may take the place of a file that could not be read. A file that does not
// exist, or is shorter than a header, holds no album: it may be made anew. Any other file
// that failed to read may hold an album that a fault of the moment (an I/O error, memory
// running out, another program's open) kept from being read, and is never written over on
// the strength of that read: the application's save in place is refused until the album is
// saved under another name, and the batch merge reports the failure.

class IStream;

// The stream of a read that got past its open: true when its file is shorter than a header.
bool tooShortForAnAlbum(const IStream& stream);

// True only when looking the name up answers "no such file or directory" (ENOENT, ENOTDIR).
// A look-up that fails for another cause (memory ran out, an I/O error, no right to look)
// is no proof that the file is missing.
bool surelyMissing(const char* name);
