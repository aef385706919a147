#pragma once
// Texts between people (UTF-8, host paths with '/') and the album (Windows-1252, paths with
// '\'): the one place both faces convert what they take in and what they show.

#include <cstddef>
#include <string>

namespace app {

// An album text (Windows-1252) as UTF-8, the references of letters Windows-1252 lacks read
// back as those letters.
std::string utf8(const std::string& ansi);
// A UTF-8 text as the album's Windows-1252, a character Windows-1252 lacks as a numeric
// character reference ("&#322;"). False only when it is not valid UTF-8; `why` (when given)
// then says so, quoting the text.
bool ansi(const std::string& utf8Text, std::string& out);
bool ansi(const std::string& utf8Text, std::string& out, std::string& why);
// An album path as a person reads it, as the disk spells it: the host path of the file when
// it exists (UTF-8, '/', the file's own letter case), else the stored text with '/' between
// its parts (a drive path stays as the album holds it).
std::string displayPath(const std::string& ansiPath);
// A message of the library as a person reads it: UTF-8, and the paths in it with '/' between
// their parts ("#800 - Picture /home/you/a.gif already exists ..."; a text naming a drive path
// keeps its '\').
std::string messageText(const std::string& ansi);
// The stored text as UTF-8 with '/' between its parts, whatever the disk holds.
std::string storedPath(const std::string& ansiPath);
// A host text (a path or name as the disk gives it, meant to be UTF-8) as a page can show it:
// every byte that is not part of well-formed UTF-8 becomes U+FFFD.
std::string shownText(const std::string& text);
// A host path (UTF-8, absolute) as the album's path text: '\' separators. False with why set
// when it cannot be held (a backslash in a name, not UTF-8, longer than max bytes as stored).
bool libraryPath(const std::string& hostPath, std::size_t max, std::string& out, std::string& why);

// An album file as typed (a host path, relative to the current folder or absolute) as the
// album's path: '\' separators; when it, or the temporary file a save writes beside it, is
// longer than the album's 79 bytes, "X:\name" through a drive letter mapped to its folder
// (platform::driveForFolder), so that a folder of any path length holds an album. False with
// why set when it is not UTF-8 or its own file name does not fit.
bool albumFilePath(const std::string& path, std::string& out, std::string& why);

// A picture file as typed (a host path, relative to the current folder or absolute) as the
// album's path: absolute, '\' separators, at most 255 characters. False with why set when an
// album cannot hold it.
bool picturePath(const std::string& hostPath, std::string& out, std::string& why);

}  // namespace app
