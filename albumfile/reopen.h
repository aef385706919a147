#pragma once
// After the target was replaced: the album's stream goes over to the saved file.

class TAlbum;

// Makes the replacement durable (the directory is synced) and, when reopen is set, closes the
// album's stream and opens it on name for reading with writing denied to others, and binds
// the dictionary to it at position. False when the directory could not be synced or the
// saved file could not be opened again (the saved file holds the album in either case).
bool settleOnSavedFile(TAlbum& album, const char* name, long position, bool reopen);
