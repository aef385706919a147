#pragma once
// The folding of the pictures' match test: Windows-1252 upper case, as the platform folds it,
// taken once into a table; and the substring scan over texts already folded.

#include <cstddef>

// The platform's upper case of every Windows-1252 character.
const unsigned char* ansiUpperTable();

// Folds n characters of `in` into `out` (which may be `in`): the references that stand for
// letters Windows-1252 lacks too ("&#322;" ł becomes "&#321;" Ł), as AnsiUpper folds them.
void foldUpper(char* out, const char* in, std::size_t n);

// The first place where `needle` (m characters, already folded) lies in `haystack` (n
// characters, already folded), or NULL. An empty needle lies at the start. Candidates are
// filtered on the needle's first and last characters, sixteen places at a time where the
// processor allows.
const char* findFolded(const char* haystack, std::size_t n, const char* needle, std::size_t m);
