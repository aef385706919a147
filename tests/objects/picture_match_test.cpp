// A picture's match test folds its texts through a table taken once from the platform's
// folding. Against the literal test (every character folded by the platform as it is
// compared, at every place of the path and the caption): the same answer on random pictures
// and texts over Windows-1252, letters with and without accents in both cases.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/strdict.h"
#include "vellumoire/platform/strings.h"

using platform::ansiUpperChar;

namespace {

bool literalContains(const char* haystack, const char* needle) {
  std::size_t n = std::strlen(needle), h = std::strlen(haystack);
  for (std::size_t i = 0; i + n <= h; ++i) {
    std::size_t j = 0;
    while (j < n && ansiUpperChar(static_cast<unsigned char>(haystack[i + j])) ==
                        ansiUpperChar(static_cast<unsigned char>(needle[j])))
      ++j;
    if (j == n) return true;
  }
  return false;
}

bool literalMatches(const TItem& picture, const char* text) {
  if (text[0] == '\0') return true;
  char path[PATH_TEXT_SIZE], caption[PATH_TEXT_SIZE];
  picture.getPath(path, sizeof path);
  picture.getCaption(caption, sizeof caption);
  return literalContains(path, text) || literalContains(caption, text);
}

std::string randomText(std::mt19937& random, int maxLength) {
  static const char alphabet[] = "aAbBeE\xE9\xC9\xDF\xFF\x9F\x9A\x8A 1._";
  std::string s;
  int length = static_cast<int>(random() % static_cast<unsigned>(maxLength + 1));
  for (int i = 0; i < length; ++i) s += alphabet[random() % (sizeof alphabet - 1)];
  return s;
}

TEST(PictureMatch, SameAsTheLiteralTestOnRandomPicturesAndTexts) {
  int ok = 0;
  TStrDict* dict = TStrDict::create(&ok, 0);
  TBagMngr* bag = TBagMngr::create(nullptr, dict);
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string path = "\\nowhere\\" + randomText(random, 6) + "\\" + randomText(random, 8) + "x";
    std::string caption = randomText(random, 10);
    TItem* picture = TItem::fromFile(0, path.c_str(), caption.c_str(), dict, bag, nullptr);
    ASSERT_NE(picture, nullptr);
    for (int k = 0; k < 20; ++k) {
      std::string text = randomText(random, 3);
      EXPECT_EQ(picture->matches(text.c_str()) != 0, literalMatches(*picture, text.c_str()))
          << "path '" << path << "' caption '" << caption << "' text '" << text << "'";
    }
    delete picture;
  }
  delete bag;
  delete dict;
}

}  // namespace
