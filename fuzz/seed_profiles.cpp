// Profile seeds in the profile target's input form: a buffer size byte, a piece size byte,
// the section name and the key each ended by a newline, then the profile text.

#include <string>

#include "fuzz/seeds.h"

namespace seeds {

namespace {

// Builds the profile seeds in memory and writes each to its own file. seed() joins the two size
// bytes, the section, the key and the text; withNul() supplies a text holding a zero byte;
// makeProfileSeeds() passes the finished list to writeSeed and counts the files.
std::string seed(unsigned char buffer, unsigned char piece, const std::string& section,
                 const std::string& key, const std::string& text) {
  return std::string(1, char(buffer)) + char(piece) + section + "\n" + key + "\n" + text;
}

template <std::size_t N>
std::string withNul(const char (&text)[N]) {
  // N counts the literal's terminator, hence N - 1. Passing the length keeps the zero inside
  // "nul-line"; a string made from the bare pointer would end at "b=".
  return std::string(text, N - 1);
}

}  // namespace

int makeProfileSeeds(const std::string& dir) {
  struct Seed {
    const char* name;
    std::string bytes;
  };
  const Seed list[] = {
      {"zenvoll", seed(80, 7, "VELLUMOIRE", "ALTERNATEPICTUREPATH",
                       "[Vellumoire]\r\nAlternatePicturePath = D:\\PICTURES\r\n")},
      {"intl", seed(80, 3, "intl", "sDate",
                    "[windows]\nload=\n[intl]\niDate=1\nsDate=.\niCountry=49\n")},
      {"quoted", seed(16, 5, "s", "k", "[s]\n k = \" spaced value \" \n")},
      {"cut", seed(4, 1, "s", "key", "[s]\nkey=val1\n")},
      {"empty-buffer", seed(0, 9, "s", "key", "[s]\nkey=value\n")},
      {"cr-only", seed(40, 2, "A", "b", "[a]\rB=from cr\r[c]\rb=other\r")},
      {"nul-line", seed(40, 4, "a", "b", withNul("[a]\nb=\0bad\nb=good\n"))},
      {"two-sections", seed(40, 11, "a", "k", "[a]\nx=1\n[b]\nk=no\n[ a ]\nk=yes\n")},
      {"no-close", seed(40, 6, "a", "k", "[a\nk=inside\n[a]\n;k=comment\nk\nk=last\n")},
      {"bom", seed(40, 2, "a", "k", "\xEF\xBB\xBF[a]\nk=after bom\n")},
      {"ansi", seed(40, 3, "\xC9T\xC9", "cl\xE9", "[\xE9t\xE9]\nCL\xC9=caf\xE9\n")},
      {"number", seed(40, 8, "a", "n", "[a]\nn=-32768x\nm=+12\n")},
      {"missing", seed(40, 8, "none", "n", "[a]\nn=1\n")},
  };
  int made = 0;
  for (const Seed& s : list) {
    // The first failure ends the run with -1; files written before it stay in the directory.
    if (!writeSeed(dir, s.name, s.bytes)) return -1;
    ++made;
  }
  return made;
}

}  // namespace seeds
