// fuzz_seeds DIR: writes the seed corpora into DIR/profile, DIR/image, DIR/album_file and
// DIR/server.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/seeds.h"

namespace seeds {

// Runs the corpus makers in turn, each in its own directory under the root, and supplies the
// writeSeed they share. writeSeed replaces an existing file but creates no directory, so main must
// do that before calling a maker.
bool writeSeed(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace seeds

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 64;
  }
  const std::string root = argv[1];
  struct Corpus {
    const char* target;
    int (*make)(const std::string&);
  };
  const Corpus corpora[] = {{"profile", seeds::makeProfileSeeds},
                            {"image", seeds::makeImageSeeds},
                            {"album_file", seeds::makeAlbumSeeds},
                            {"server", seeds::makeServerSeeds}};
  for (const Corpus& c : corpora) {
    std::string dir = root + "/" + c.target;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A directory that cannot be created counts as a failed maker. The first failure ends the run,
    // leaving the corpora already written in place.
    int made = ec ? -1 : c.make(dir);
    if (made < 0) {
      std::fprintf(stderr, "fuzz_seeds: cannot write the %s seeds into %s\n", c.target,
                   dir.c_str());
      return 1;
    }
    std::printf("%s: %d seeds\n", c.target, made);
  }
  return 0;
}
