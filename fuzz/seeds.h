#pragma once
// The seed corpora of the fuzz targets, made by the project: valid albums of every shape,
// profiles, and small pictures in every format and variant the decoders know. Each maker
// writes its files into the directory it is given and returns how many it wrote (-1 when
// it could not write them).

#include <string>
#include <utility>
#include <vector>

namespace seeds {

int makeProfileSeeds(const std::string& dir);
int makeImageSeeds(const std::string& dir);
int makeAlbumSeeds(const std::string& dir);
int makeServerSeeds(const std::string& dir);

// HEIC, AVIF, WebP and TIFF seeds (name, bytes), made from the given JPEG pictures (and a PNG
// with alpha) by the formats' encoders; a seed whose encoder failed is empty.
std::vector<std::pair<std::string, std::string>> modernImageSeeds(const std::string& jpeg,
                                                                  const std::string& orientedJpeg,
                                                                  const std::string& rgbaPng);

// Files that claim far more than they hold (name, bytes with the two bytes of the box, which
// send them through the thumbnail's decode): HEIC grids larger than they declare or within
// the limits at 10 bits, a PNG whose text claims 2 GB, a TIFF of 9,000 x 9,000 in planes of
// one strip. Made from a 64 x 64 JPEG and a 16-bit PNG; a seed whose encoder failed is empty.
std::vector<std::pair<std::string, std::string>> hostileImageSeeds(const std::string& jpeg64,
                                                                   const std::string& png16);

// Writes one seed file; false when it cannot.
bool writeSeed(const std::string& dir, const std::string& name, const std::string& bytes);

}  // namespace seeds
