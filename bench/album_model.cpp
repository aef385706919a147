/*
 * Builds the benchmark albums in memory from a seed, so that equal parameters give equal albums.
 * Pictures get a directory, a numbered file name and a caption, partly by fixed rules on their
 * position and partly from one generator per album. The draws are taken in sequence, so adding,
 * dropping or reordering one changes what follows it. Paths may still be altered while an album is
 * put together, which is why the keys are computed at the end. The partner and source builders
 * then mix pictures of one album into another to get a known overlap.
 */
#include "bench/album_model.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace bench {
namespace {

// A small deterministic generator, so that every run builds the same albums.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  // The state moves on by a fixed odd step and wraps modulo 2^64, so it passes through all 64-bit
  // values before repeating; the shifts and multiplications only mix the value returned.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. n must be positive, as zero would divide by zero.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Keeps the top 53 bits, which a double holds exactly, and divides by 2^53: the result is at
  // least 0 and below 1.
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

 private:
  std::uint64_t state_;
};

const char* const kPlaces[] = {"Harbour", "Market", "Old town", "Garden", "Mountain pass",
                               "Beach", "Station", "Cathedral", "Vineyard", "Bridge",
                               "Museum", "Lake", "Forest", "Castle", "Village square"};
const char* const kMoments[] = {"at dusk", "in the rain", "early morning", "with Anna",
                                "from the hill", "after lunch", "in winter", "by night",
                                "with the children", "on the way back"};
const char* const kEvents[] = {"Summer", "Winter", "Easter", "Birthday", "Wedding",
                               "Weekend", "Trip", "Christmas", "Garden party", "School"};
const char* const kFolders[] = {"C:\\PHOTOS\\", "C:\\PICTURES\\SCANS\\", "D:\\CAMERA\\DCIM\\",
                                "D:\\ARCHIVE\\", "E:\\PHONE\\CAMERA\\"};
const char* const kCameras[] = {"IMG_", "DSC", "PICT", "P"};

// The index in brackets keeps names apart when event and year repeat: 123 gives "Birthday 2002
// (123)".
std::string tabName(int index) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %d (%d)", kEvents[index % 10], 1990 + index / 10 % 35,
                index);
  return buf;
}

// Tab 12 with which 1 gives "D:\ARCHIVE\2002\EASTER 12\101CANON\". The tab number is part of the
// path, so different tabs get different directories; makePartner relies on this.
std::string directoryFor(int tab, int which) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s%d\\%s %d\\%03d%s\\", kFolders[(tab + which) % 5],
                1990 + tab % 35, kEvents[tab % 10], tab, 100 + which,
                which % 2 ? "CANON" : "OLYMP");
  std::string s = buf;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

std::string captionFor(int index, Random& random) {
  // Odd pictures without a caption now and then; every even one is a holiday picture.
  if (index % 10 == 3 || index % 10 == 7) return "";
  // Even positions carry the text that kCommonText finds, and position 41 of each hundred the one
  // kRareText finds, in other letter case. Neither falls on a position left without a caption.
  std::string c = index % 2 == 0 ? "Holiday: " : "";
  c += kPlaces[random.below(15)];
  c += ' ';
  c += kMoments[random.below(10)];
  if (index % 100 == 41) c += ", the lighthouse";
  return c;
}

// Only the last four digits of number reach the name: tab 5 with number 12345 gives "DSC2345.JPG".
// Names can therefore repeat within a directory after 10,000 numbers. The key stays 0 until
// fillKeys runs.
ModelPicture freshPicture(int tab, int index, int number, Random& random) {
  ModelPicture p;
  p.dir = directoryFor(tab, random.below(3));
  char name[32];
  std::snprintf(name, sizeof name, "%s%04d.JPG", kCameras[tab % 4], number % 10000);
  p.name = name;
  p.caption = captionFor(index, random);
  return p;
}

void fillKeys(AlbumModel& album) {
  for (auto& tab : album.tabs)
    for (auto& p : tab.pictures) p.key = pathKey(p.path());
}

}  // namespace

std::size_t AlbumModel::pictureCount() const {
  std::size_t n = 0;
  for (const auto& tab : tabs) n += tab.pictures.size();
  return n;
}

// Folding the case first gives paths that differ only in letter case the same key. The lambda
// takes unsigned char because toupper is undefined for negative values other than EOF.
std::uint32_t pathKey(const std::string& path) {
  std::string upper = path;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(upper.data()), static_cast<uInt>(upper.size())));
}

AlbumModel makeAlbum(const ModelParams& params) {
  Random random(params.seed);
  // By default 1,000 pictures give 8 tabs and 10,000 give 40.
  int tabs = params.tabs > 0 ? params.tabs : std::max(8, params.pictures / 250);
  AlbumModel album;
  album.tabs.resize(static_cast<std::size_t>(tabs));
  for (int t = 0; t < tabs; ++t) album.tabs[static_cast<std::size_t>(t)].name = tabName(t);
  // Pictures go to the tabs in runs, as people file them: tab t gets its share in one piece.
  int number = static_cast<int>(params.seed % 5000);
  for (int i = 0; i < params.pictures; ++i) {
    // With 1,000 pictures in 8 tabs, pictures 0 to 124 go to tab 0 and 125 starts tab 1. The
    // product needs 64 bits: a million pictures in 4,000 tabs would overflow a 32-bit int. As t
    // never goes back, the tabs before it are complete when repeats are picked from them.
    int t = static_cast<int>(static_cast<long long>(i) * tabs / params.pictures);
    ModelTab& tab = album.tabs[static_cast<std::size_t>(t)];
    ModelPicture p = freshPicture(t, i, ++number, random);
    // A tab of its own for every picture: one roll of film per 10,000 numbers, so that no
    // two pictures share a path (as an import makes them).
    if (tabs == 1) p.dir += "ROLL" + std::to_string(number / 10000) + "\\";
    // One draw decides among three cases. With the default rates, below 0.02 repeats a path
    // exactly, from 0.02 to below 0.03 repeats it with a lower-case name, and the rest stay fresh.
    double roll = random.unit();
    if (t > 0 && roll < params.repeatPathRate + params.repeatKeyRate) {
      // The same picture filed again in another tab: an earlier tab's picture.
      const ModelTab& earlier = album.tabs[static_cast<std::size_t>(random.below(t))];
      // A tab can be empty when there are fewer pictures than tabs; below(0) would then divide by
      // zero, so the picture keeps its fresh path.
      if (!earlier.pictures.empty()) {
        const ModelPicture& q =
            earlier.pictures[static_cast<std::size_t>(random.below(
                static_cast<int>(earlier.pictures.size())))];
        // Only the path is taken over. The caption stays the picture's own, so repeats do not
        // shift the share of captions that match a search text.
        p.dir = q.dir;
        p.name = q.name;
        if (roll >= params.repeatPathRate)  // the same file named in other letter case
          std::transform(p.name.begin(), p.name.end(), p.name.begin(),
                         [](unsigned char c) { return std::tolower(c); });
      }
    }
    tab.pictures.push_back(std::move(p));
  }
  fillKeys(album);
  return album;
}

AlbumModel makePartner(const AlbumModel& a, std::uint64_t seed) {
  Random random(seed);
  AlbumModel b;
  // Runs on across tabs, so that the caption rules keep their shares over the whole album instead
  // of starting again in each tab.
  int index = 0;
  int number = 5000;
  for (std::size_t t = 0; t < a.tabs.size(); ++t) {
    ModelTab tab;
    tab.name = a.tabs[t].name;
    if (t % 3 == 0)
      std::transform(tab.name.begin(), tab.name.end(), tab.name.begin(),
                     [](unsigned char c) { return std::toupper(c); });
    for (std::size_t i = 0; i < a.tabs[t].pictures.size(); ++i, ++index) {
      // Even positions are shared, so a tab of 125 pictures has 63 in common. The others use tab
      // numbers from 7000 up, which gives them directories apart from those of an album with fewer
      // tabs than that.
      if (i % 2 == 0)
        tab.pictures.push_back(a.tabs[t].pictures[i]);
      else
        tab.pictures.push_back(freshPicture(static_cast<int>(t) + 7000, index, ++number, random));
    }
    b.tabs.push_back(std::move(tab));
  }
  // A few tabs that the other album does not have.
  std::size_t extra = std::max<std::size_t>(1, a.tabs.size() / 10);
  for (std::size_t t = 0; t < extra; ++t) {
    ModelTab tab;
    tab.name = tabName(static_cast<int>(10000 + t));
    for (int i = 0; i < 50; ++i, ++index)
      tab.pictures.push_back(freshPicture(static_cast<int>(t) + 9000, index, ++number, random));
    b.tabs.push_back(std::move(tab));
  }
  fillKeys(b);
  return b;
}

std::vector<AlbumModel> makeSources(const ModelParams& params, int count) {
  std::vector<AlbumModel> sources;
  ModelParams each = params;
  // count must not be zero. The division rounds down, so 1,000 pictures over 3 albums make 333
  // each.
  each.pictures = std::max(1, params.pictures / count);
  for (int k = 0; k < count; ++k) {
    each.seed = params.seed + 101 * static_cast<std::uint64_t>(k);
    sources.push_back(makeAlbum(each));
  }
  for (int k = 1; k < count; ++k)
    for (std::size_t t = 0; t < sources[0].tabs.size(); ++t) {
      // Equal picture and tab settings give the albums the same tab layout, so t is valid in each
      // of them. Odd positions are overwritten from the first album, which itself stays unchanged;
      // the keys come along with the copies and need no new pass.
      auto& mine = sources[static_cast<std::size_t>(k)].tabs[t].pictures;
      const auto& shared = sources[0].tabs[t].pictures;
      for (std::size_t i = 1; i < mine.size() && i < shared.size(); i += 2) mine[i] = shared[i];
    }
  return sources;
}

AlbumModel makeManyTabs(int tabs, int perTab, std::uint64_t seed) {
  Random random(seed);
  std::vector<int> order(static_cast<std::size_t>(tabs));
  for (int i = 0; i < tabs; ++i) order[static_cast<std::size_t>(i)] = i;
  // Shuffles from the end: each place swaps with a random one at or before it, possibly itself, so
  // every tab number stays in the list exactly once.
  for (int i = tabs - 1; i > 0; --i)
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(random.below(i + 1))]);
  AlbumModel album;
  int index = 0;
  for (int t : order) {
    ModelTab tab;
    char name[64];
    // Names that share long beginnings, as real categories do, plus a few equal ones.
    std::snprintf(name, sizeof name, "%s %s %d", kEvents[t % 10], kPlaces[t / 10 % 15], t);
    // Tab numbers divisible by 997, 0 included, share one name, so a sort also meets ties: 2,000
    // tabs hold three of them (0, 997 and 1994).
    tab.name = t % 997 == 0 ? "Summer Harbour" : name;
    for (int i = 0; i < perTab; ++i, ++index)
      tab.pictures.push_back(freshPicture(t, index, index, random));
    album.tabs.push_back(std::move(tab));
  }
  fillKeys(album);
  return album;
}

}  // namespace bench
