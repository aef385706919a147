// Thumbnails asked for on several threads at once: a missing picture is told as missing while
// other threads make real thumbnails (fresh, and through the shared cache), and each of those
// is a picture.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fault_env.h"
#include "tests/support/temp_folder.h"
#include "vellumoire/printer/thumbnail.h"

using vellumoire::Image;

namespace {

using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

std::string sample(const char* name) {
  std::ifstream in(std::string(ALBUM_SOURCE_DIR) + "/samples/pictures/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// prefix, n and suffix in one text (built by appending: GCC 12 warns wrongly about `+`).
std::string numbered(const char* prefix, int n, const char* suffix) {
  std::string out = prefix;
  out += std::to_string(n);
  out += suffix;
  return out;
}

TEST(ThumbnailsOnThreads, AMissingPictureIsToldMissingWhileOthersAreMade) {
  testing_support::resetFaults();
  TempFolder photos{"album-thp-"}, cache{"album-thc-"};
  ScopedEnvironment cacheHome{"XDG_CACHE_HOME", cache.host()};
  const std::string jpeg = sample("summer/IMG_0001.JPG");
  ASSERT_FALSE(jpeg.empty());
  constexpr int PICTURES = 6;
  for (int i = 0; i < PICTURES; ++i) photos.put(numbered("p", i, ".jpg"), jpeg);
  const std::string missing = photos.lib("gone.jpg");

  constexpr int ASKS = 300;
  std::atomic<bool> asking{true};
  std::vector<std::string> wrongWhys;  // the missing asker's only
  std::atomic<int> notMade{0}, made{0};
  auto maker = [&](bool useCache) {
    return [&, useCache] {
      for (int i = 0; asking.load() || i < PICTURES; ++i) {
        Image image;
        std::string why;
        thumbnails::Options options;
        options.useCache = useCache;
        std::string path = photos.lib(numbered("p", i % PICTURES, ".jpg"));
        if (!thumbnails::thumbnailOf(path.c_str(), 64, 64, image, why, &options) ||
            image.width <= 0 || image.height <= 0)
          notMade++;
        else
          made++;
      }
    };
  };
  std::thread fresh(maker(false)), cached(maker(true));
  for (int i = 0; i < ASKS; ++i) {
    Image image;
    std::string why;
    if (thumbnails::thumbnailOf(missing.c_str(), 64, 64, image, why))
      wrongWhys.push_back("made");
    else if (why != "the picture file is missing")
      wrongWhys.push_back(why);
  }
  asking = false;
  fresh.join();
  cached.join();

  EXPECT_TRUE(wrongWhys.empty()) << wrongWhys.size() << " of " << ASKS
                                 << " answers for the missing picture were wrong, first: "
                                 << (wrongWhys.empty() ? "" : wrongWhys.front());
  EXPECT_EQ(notMade.load(), 0);
  EXPECT_GT(made.load(), 0);
}

}  // namespace
