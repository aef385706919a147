/*
 * Builds the albums the benchmark cases open and puts them in the data directory. Each kind of
 * album is first made as a model in memory, then written as an album file and, where a peer is
 * compared, as a database from the same model, so both sides hold the same content. Files already
 * present are kept, so a later run makes just what is missing. The order of the steps matters in
 * one place: the indexed databases are copies of the plain ones made before them.
 */
#include "bench/data_set.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <cstdio>
#include <ctime>

#include "bench/album_model.h"
#include "bench/album_writer.h"
#include "bench/raw_limit.h"
#include "bench/sqlite_peer.h"

namespace bench {
namespace {

bool exists(const std::string& path) { return fileBytes(path) >= 0; }

// Writes both forms of a model unless they are there already.
bool make(const Config& config, const std::string& kind, int size, const AlbumModel& model,
          bool peerToo) {
  std::string alb = dataFile(config, kind, size, "alb");
  std::string db = dataFile(config, kind, size, "db");
  std::clock_t start = std::clock();
  // Each form is tested on its own: if the album is there and the database is not, only the
  // database is written.
  if (!exists(alb) && !writeAlbumFile(alb, model)) {
    std::fprintf(stderr, "cannot write %s\n", alb.c_str());
    return false;
  }
  if (peerToo && !exists(db) && !PeerAlbum::create(db, model)) {
    std::fprintf(stderr, "cannot write %s\n", db.c_str());
    return false;
  }
  std::fprintf(stderr, "  %s-%d: %zu pictures, %zu tabs, %ld bytes (%.1f s)\n", kind.c_str(), size,
               model.pictureCount(), model.tabs.size(), fileBytes(alb),
               static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
  return true;
}

// Asked before a model is built, so that a complete set costs a few file checks and no generation.
bool have(const Config& config, const std::string& kind, int size, bool peerToo) {
  return exists(dataFile(config, kind, size, "alb")) &&
         (!peerToo || exists(dataFile(config, kind, size, "db")));
}

// `count` pictures in tabs of 20, the sample pictures of the source tree over and over.
AlbumModel samplePictures(int count) {
  std::vector<std::string> files;
  std::error_code error;
  // With the error code given, a folder that cannot be opened yields no entries instead of
  // throwing.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(ALBUM_SOURCE_DIR) / "samples" / "pictures", error))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  // Directory order is unspecified; sorting gives each picture a fixed place.
  std::sort(files.begin(), files.end());
  AlbumModel album;
  // The test for no files also keeps the modulo below from dividing by zero; the album then has no
  // tabs.
  for (int i = 0; i < count && !files.empty(); ++i) {
    // Picture 0 opens the first tab, so back() below has one to return. 45 pictures give three
    // tabs of 20, 20 and 5.
    if (i % 20 == 0) album.tabs.push_back({"Prints " + std::to_string(i / 20 + 1), {}});
    std::string path = files[static_cast<std::size_t>(i) % files.size()];
    std::replace(path.begin(), path.end(), '/', '\\');
    ModelPicture p;
    p.dir = path.substr(0, path.rfind('\\') + 1);
    p.name = path.substr(path.rfind('\\') + 1);
    p.caption = "Print " + std::to_string(i + 1);
    album.tabs.back().pictures.push_back(p);
  }
  return album;
}

}  // namespace

std::string dataFile(const Config& config, const std::string& kind, int size, const char* ext) {
  return config.dataDir + "/" + kind + "-" + std::to_string(size) + "." + ext;
}

std::string scratchFile(const Config& config, const std::string& name) {
  return config.dataDir + "/" + name;
}

bool prepareData(const Config& config) {
  ::mkdir(config.dataDir.c_str(), 0755);
  std::fprintf(stderr, "generating albums in %s\n", config.dataDir.c_str());
  for (int size : config.sizes) {
    // The partner is derived from the album's model, so that model is built again even when just
    // the partner is missing.
    if (have(config, "album", size, true) && have(config, "partner", size, true)) continue;
    ModelParams params;
    params.pictures = size;
    AlbumModel album = makeAlbum(params);
    if (!make(config, "album", size, album, true) ||
        !make(config, "partner", size, makePartner(album, 7), true))
      return false;
  }
  // The peer at its best for substring search: the same album with a trigram index.
  for (int size : config.sizes) {
    std::string fts = dataFile(config, "ftsalbum", size, "db");
    if (exists(fts)) continue;
    if (!copyFile(dataFile(config, "album", size, "db"), fts) || !PeerAlbum::addTextIndex(fts)) {
      std::fprintf(stderr, "cannot write %s\n", fts.c_str());
      return false;
    }
  }
  for (int size : config.batchSizes) {
    // The sources are written from 0 to 4, stopping at the first failure, so the last one stands
    // for all five.
    if (have(config, "source4", size, true)) continue;
    ModelParams params;
    params.pictures = size;
    params.seed = 11;
    auto sources = makeSources(params, 5);
    for (int k = 0; k < 5; ++k)
      if (!make(config, "source" + std::to_string(k), size, sources[static_cast<std::size_t>(k)],
                true))
        return false;
  }
  // The browser notebook's albums: one tab holding every picture.
  for (int size : config.sizes) {
    if (!isOneTabSize(size) || have(config, "onetab", size, false)) continue;
    ModelParams params;
    params.pictures = size;
    params.tabs = 1;
    if (!make(config, "onetab", size, makeAlbum(params), false)) return false;
  }
  // Here the number in the file name counts tabs, not pictures.
  for (int tabs : config.tabCounts)
    if (!have(config, "tabs", tabs, false) &&
        !make(config, "tabs", tabs, makeManyTabs(tabs, 2, 3), false))
      return false;
  if (config.printPictures > 0 && !have(config, "print", config.printPictures, false) &&
      !make(config, "print", config.printPictures, samplePictures(config.printPictures), false))
    return false;
  return true;
}

}  // namespace bench
