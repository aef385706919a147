#pragma once
// What the album fuzz target does with one input: the bytes become an album file, which is
// opened in both modes and then shown, searched, edited, saved and merged. Whatever the bytes,
// nothing may crash or leak, and an album that was saved must open again with status 0 and
// hold what was saved. A broken promise aborts (the fuzzer then keeps the input).

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The scratch directory the files of one run live in (on a memory file system when there is
// one, so that syncing costs nothing). Made once per process.
const std::string& scratchDirectory();

void exerciseAlbumBytes(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
