#pragma once
// The album status codes returned by every album operation that can fail.

enum AlbumStatus : int {
  ALBUM_OK = 0,
  ALBUM_NO_GROUP = 1,        // the tab group cannot be made
  ALBUM_CANNOT_OPEN = 2,     // the album file cannot be opened
  ALBUM_READ_ERROR = 3,      // the header cannot be read, or the stream failed in the sections
  ALBUM_NOT_SAVED = 4,       // the album was not saved
  ALBUM_NO_NAME = 6,         // no file name
  ALBUM_OLD_FORMAT = 7,      // the file's format level is below 14
  ALBUM_BAD_SIGNATURE = 8,   // the file's signature is not one of the accepted ones
  ALBUM_NO_DICTIONARY = 9,   // the string dictionary cannot be made
  ALBUM_NO_BAG_MANAGER = 10, // the picture-file manager (or in initMerge the group) cannot be
                             // made; in MERGEALBUMS, the dictionary failed during the merge
  ALBUM_NOT_SAVEABLE = 11,   // the album may not be saved there
};
