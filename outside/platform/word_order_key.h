#pragma once
// The head of lstrcmp's word order as a sort key: one byte per base weight (the first of the
// order's four steps: letters and digits without regard to accent and case, symbols by their
// bytes; a character beyond Windows-1252, held as a reference, four bytes after every other),
// closed by a zero. Two texts whose heads differ are ordered by the plain byte order
// of their heads (memcmp; neither head is the start of another) exactly as lstrcmp orders
// them; texts with equal heads are left to lstrcmp. A sort makes one head per text instead of
// weighing both texts again at every comparison.

#include <cstddef>

#include "vellumoire/platform/export.h"

// The most bytes the head of a text of `length` characters takes.
constexpr std::size_t wordOrderHeadSize(std::size_t length) { return 2 * length + 1; }

// Writes the head of text (NULL reads as "") into out, which holds at least
// wordOrderHeadSize(strlen(text)) bytes; returns its length.
OUTSIDE_API std::size_t wordOrderHead(const char* text, unsigned char* out);
