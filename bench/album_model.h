#pragma once
// The albums the benchmarks work on, as plain data: tabs of pictures with realistic paths
// (a few picture directories per tab, camera file names), captions, and paths and keys that
// repeat at a set rate. The same model is written as an album file and as an SQLite database,
// so that both sides work on the same pictures.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct ModelPicture {
  std::string dir;      // ends with '\'
  std::string name;     // IMG_1234.JPG
  std::string caption;  // may be empty
  std::uint32_t key = 0;
  std::string path() const { return dir + name; }
};

struct ModelTab {
  std::string name;
  std::vector<ModelPicture> pictures;
};

struct AlbumModel {
  std::vector<ModelTab> tabs;
  std::size_t pictureCount() const;
};

struct ModelParams {
  int pictures = 1000;
  int tabs = 0;                   // 0: one tab per 250 pictures, at least 8
  double repeatPathRate = 0.02;   // share of pictures that repeat an earlier picture's path
  double repeatKeyRate = 0.01;    // share that repeat an earlier path in other letter case
  std::uint64_t seed = 1;
};

// Search texts with a known share of matching pictures (before paths repeat).
constexpr const char* kRareText = "LightHouse";   // about 1% of the pictures
constexpr const char* kCommonText = "holiday";    // about 50%
constexpr const char* kAbsentText = "zqxjv";      // none

// The key that a picture without a readable file gets: the checksum of its upper-cased path.
std::uint32_t pathKey(const std::string& path);

AlbumModel makeAlbum(const ModelParams& params);
// An album of the same size that shares about half of a's pictures: every tab of a again
// (some names in other letter case) with every other picture in common, plus new tabs.
AlbumModel makePartner(const AlbumModel& a, std::uint64_t seed);
// `count` albums of params.pictures / count pictures each, with the same tab names; every
// other picture of each is one that all of them share.
std::vector<AlbumModel> makeSources(const ModelParams& params, int count);
// An album of `tabs` tabs in shuffled order, `perTab` pictures each.
AlbumModel makeManyTabs(int tabs, int perTab, std::uint64_t seed);

}  // namespace bench
