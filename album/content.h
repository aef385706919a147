#pragma once
// Releasing what an album holds: its group (with the tabs), its table of contents, its
// picture-file manager and its dictionary, in the order in which they depend on one another
// (pictures and entries refer to the manager and the dictionary).

class TAlbum;

// Destroys the group, the table of contents and the picture-file manager (unless done() gave
// them to the caller, in which case the group only releases its resources) and the
// dictionary. Every field that pointed to them, and the current tab and picture and the
// "Found" tab, are cleared. The stream is left alone.
void releaseAlbumContent(TAlbum& album);
