#pragma once
// The sizes and limits of the object library's records in the album file (docs/album-file.md
// describes the layout). The readers check every count and length against these and against
// the bytes left in the file before they allocate or copy anything.

#include <cstddef>
#include <cstdint>

namespace records {

constexpr long BASE_PART_SIZE = 4;        // id, flags
constexpr long CONTAINER_RECORD_SIZE = 4;  // element count
// A tab record without pictures and with an empty name: base part, name length, selected
// picture, container record.
constexpr long MIN_TAB_RECORD_SIZE = BASE_PART_SIZE + 2 + 4 + CONTAINER_RECORD_SIZE;
// A picture record: base part, directory, name and caption indexes, key.
constexpr long PICTURE_RECORD_SIZE = BASE_PART_SIZE + 4 + 4 + 4 + 4;
// The smallest record any container of an album holds (its tabs or its pictures).
constexpr long MIN_ELEMENT_RECORD_SIZE =
    MIN_TAB_RECORD_SIZE < PICTURE_RECORD_SIZE ? MIN_TAB_RECORD_SIZE : PICTURE_RECORD_SIZE;

constexpr std::uint32_t NO_PICTURE = 0xFFFFFFFFu;  // a tab without a selected picture
constexpr std::size_t DIRECTORY_MAX = 255;          // a directory entry's text
constexpr std::size_t TEXT_MAX = 0xFFFF;            // a dictionary text
constexpr std::uint32_t COUNT_MAX = 0x7FFFFFFFu;    // any count: it must fit an int

}  // namespace records
