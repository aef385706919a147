#pragma once
// What the album fuzz target does with one input: the bytes become an album file, which is
// opened in both modes and then shown, searched, edited, saved and merged. Whatever the bytes,
// nothing may crash or leak, nothing is left open, and an album that was saved must open again
// with status 0 and hold what was saved. A broken promise aborts (the fuzzer then keeps the
// input). The files live in memory (the in-memory Env of tests/support), so that a run costs
// the album's work and not the disk's.

#include <cstddef>
#include <cstdint>

namespace fuzzing {

void exerciseAlbumBytes(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
