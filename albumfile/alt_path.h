#pragma once
// The alternate picture path of the private profile: an album that lies on its drive is not
// saved in place.

// True when name lies on the drive of the alternate picture path ([VELLUMOIRE]
// ALTERNATEPICTUREPATH in ZENVOLL.INI, upper-cased): the first characters are equal and
// either both second characters are ':' or the setting is one character long. name is
// compared as written; an empty or missing setting matches nothing.
bool onAlternatePicturePath(const char* name);
