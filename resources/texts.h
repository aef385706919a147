#pragma once
// The ids of the library's string table.

enum TextId : int {
  TXT_FOUND = 5,
  TXT_SIGNATURE = 7,
  TXT_NOTICE = 8,
  TXT_DUPLICATE_PICTURE = 11,
  TXT_ROOT_GROUP = 12,
  TXT_CAPTION = 13,
  TXT_TOC_FOOTER = 15,
  TXT_SIGNATURE_101 = 16,
  TXT_SIGNATURE_100 = 17,
  TXT_TABLE_OF_CONTENTS = 18,
  TXT_ALBUM_HEADING = 19,
  TXT_IMAGES = 20,
  TXT_PAGE_FOOTER = 21,
  TXT_MERGING_PICTURES = 22,
  TXT_ADDING_TABS = 23,
  TXT_MERGING_ALBUM = 24,
  TXT_MERGING_ALBUMS = 25,
  TXT_PROFILE_SECTION = 26,
  TXT_PROFILE_FILE = 27,
  TXT_PROFILE_KEY = 28,
  TXT_INTL = 29,
  TXT_IDATE = 30,
  TXT_SDATE = 31,
};

namespace platform {
struct StringEntry;
}

// The table, in id order, and its length (23).
const platform::StringEntry* albumStringTable();
int albumStringCount();
