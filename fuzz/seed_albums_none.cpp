// Without the album file's reader and writer in the build there are no album seeds.

#include "fuzz/seeds.h"

namespace seeds {

int makeAlbumSeeds(const std::string&) { return 0; }

}  // namespace seeds
