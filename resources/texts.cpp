// The library's string table: 23 texts, ids 5 to 31.

#include "resources/texts.h"

#include "outside/platform/module.h"

namespace {

// Leading and trailing spaces belong to the texts: the date is appended straight after "Printed by
// Vellumoire on ", and " Images" straight after a tab's name. " Images" cannot grow without its
// buffer, which holds 80 + 7 + 1 = 88 bytes.
const platform::StringEntry kTable[] = {
    {TXT_FOUND, "Found"},
    {TXT_SIGNATURE, "Zenvoll Album v1.02   "},
    {TXT_NOTICE, "Vellumoire album format 1      "},
    {TXT_DUPLICATE_PICTURE,
     "#800 - Picture %s already exists in the category. It will not be inserted."},
    {TXT_ROOT_GROUP, "Arrangements"},
    {TXT_CAPTION, "Vellumoire"},
    {TXT_TOC_FOOTER, "Printed by Vellumoire on "},
    {TXT_SIGNATURE_101, "Zenvoll Album v1.01   "},
    {TXT_SIGNATURE_100, "Zenvoll Album v1.00   "},
    {TXT_TABLE_OF_CONTENTS, "Table of Contents"},
    {TXT_ALBUM_HEADING, "Album "},
    {TXT_IMAGES, " Images"},
    {TXT_PAGE_FOOTER, "Printed by Vellumoire on "},
    {TXT_MERGING_PICTURES, "Merging pictures"},
    {TXT_ADDING_TABS, "Adding category tabs"},
    {TXT_MERGING_ALBUM, "Merging album "},
    {TXT_MERGING_ALBUMS, "Merging albums"},
    {TXT_PROFILE_SECTION, "VELLUMOIRE"},
    {TXT_PROFILE_FILE, "ZENVOLL.INI"},
    {TXT_PROFILE_KEY, "ALTERNATEPICTUREPATH"},
    {TXT_INTL, "INTL"},
    {TXT_IDATE, "IDATE"},
    {TXT_SDATE, "SDATE"},
};

}  // namespace

// The table has static storage and no end marker, so callers need albumStringCount() to bound a
// walk.
const platform::StringEntry* albumStringTable() { return kTable; }

// Taken from the array itself, so it follows when an entry is added.
int albumStringCount() { return static_cast<int>(sizeof kTable / sizeof kTable[0]); }
