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

// Writes one seed file; false when it cannot.
bool writeSeed(const std::string& dir, const std::string& name, const std::string& bytes);

}  // namespace seeds
