#pragma once
// The temporary file of a save: QKVER10.TMP in the target's directory, written whole and
// flushed to disk before the target is replaced with it.

class IStream;
class TAlbum;

constexpr const char* TEMP_FILE_NAME = "QKVER10.TMP";

// tmpName (80 bytes) = the target's directory part followed by QKVER10.TMP. False, with
// nothing done, when the target is empty or that name would be longer than 79 characters,
// or when the target itself is called QKVER10.TMP (the temporary file would be the target),
// or when the temporary file would be the album's own file.
bool makeTempName(const TAlbum& album, const char* target, char* tmpName);

// Writes the album's four sections into tmpName (created, or emptied when it exists), flushes
// the file to disk and closes it. *opened tells whether the temporary file is ours to remove:
// we opened it, or our failed open made it. *position: where the dictionary section starts. True when
// every section was written and flushed.
bool writeAlbumToTemp(TAlbum& album, IStream& tmp, const char* tmpName, long* position,
                      bool* opened);
