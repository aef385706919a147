#pragma once
// The album's stream around the replacement of the target: the file system refuses to
// replace a file that an open holds, so the album lets go of its file just before the rename
// and takes the saved file (or, when the rename failed, its own file again) right after.

class TAlbum;

// Closes the album's stream; true when it was open.
bool releaseAlbumFile(TAlbum& album);

// The rename failed: the album's stream, when it was open, opens its own file again (for
// reading, writing denied to others), so that the album keeps its file as before. When it
// cannot, the album is left not writable in place.
void holdAlbumFileAgain(TAlbum& album, bool wasOpen);

// The rename succeeded, so the saved file holds the album whatever follows: makes it durable
// (the directory is synced; a failed sync does not undo the save) and, when reopen is set,
// opens the album's stream on name for reading with writing denied to others and binds the
// dictionary to it at position. False only when the saved file could not be opened again:
// the album then does not hold its file, and its stream is left closed and clear.
bool settleOnSavedFile(TAlbum& album, const char* name, long position, bool reopen);
