#pragma once
// Inside the file door: how a library name becomes a host path.
//
// A name is split at '\' and '/'. "X:" (any letter, either case) starts at the host directory
// that drive X stands for (drives.h: ALBUM_DRIVE_X, else the folder driveForFolder mapped it
// to) ("X:a" and "X:\a" both start there: there is no current directory
// per drive); a name starting with a separator is host-absolute; any other name is relative
// to the current directory. Empty components ("a\\b", a trailing '\') are dropped.
//
// The components are then looked up one by one. The drive's host directory is taken as the
// environment gives it; every component after it is matched against the entries of the
// directory reached so far. The first component that matches no entry ends the lookup: it and
// all that follow are kept as written, converted to UTF-8 with their references read back, so
// that a name about to be created reaches the host path it will have.

#include <string>

namespace platform::detail {

// An ANSI (Windows-1252) name; a character Windows-1252 lacks is written in it as a numeric
// character reference ("&#322;", codepage.h). A component that exists as written, byte for
// byte, is taken as it is (a host name that really holds "&#"); else the one that exists with
// its references read back as their characters (the name as the host spells it); else
// the entry equal to it without regard to case (Windows-1252 folding of the entry's name in
// ANSI, references included; entries whose names are not valid UTF-8 are never matched); when several are
// equal, the one that is equal exactly, else the first in byte order of the host names.
// 0, or ENOENT (no name, an empty name, a drive without a mapping).
// literalTried: the caller found nothing at literalAnsiName's path a moment ago, so that the
// first look (the name as written, whole) is left out.
int resolveAnsiName(const char* name, std::string& host, bool literalTried = false);

// The host path the name reaches when every component exists as written (the first rule
// above), found without looking at the disk: a caller that opens it and finds it there has
// what resolveAnsiName would give; one that does not find it resolves the name. 0, or ENOENT
// as above.
int literalAnsiName(const char* name, std::string& host);

// An OEM (code page 850) name as the library hands it to the runtime's delete and rename:
// upper-cased with AnsiUpper, then converted with AnsiToOem. A component matches the entry
// whose name, converted to ANSI, upper-cased and converted to OEM, is the component byte for
// byte: so a character that the OEM conversion could not keep (š became S) still finds its
// file. A component that matches nothing is spelled with OemToAnsi (a new file gets that
// spelling). When a component matches several entries (trip.alb and TRIP.ALB, or š.alb and
// s.alb) the OEM name cannot tell which one the library meant: ENOTUNIQ, and the caller does
// nothing, rather than delete or replace the wrong file. A folder on the way that cannot be
// listed cannot tell either: its error (EACCES, EIO), and the caller does nothing. 0, ENOENT as
// above, ENOTUNIQ, or the listing's error.
int resolveOemName(const char* oemName, std::string& host);

// Both names of a rename, each as resolveOemName resolves it; the directory that both name in
// the same words (a save's temporary file and its target) is looked up once. 0, or the first
// error.
int resolveOemNames(const char* oemA, const char* oemB, std::string& hostA, std::string& hostB);

}  // namespace platform::detail
