// Opening an album file from arbitrary bytes in both modes, then showing, searching, editing,
// saving and merging what was read (fuzz/album_exercise.h).

#include <cstdint>
#include <cstdlib>

#include "fuzz/album_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::exerciseAlbumBytes(data, size);
  return 0;
}
