// album find and album next.

#include "tests/cli/cli_fixture.h"

using Lines = std::vector<std::string>;

// Checks the album program's two searches: find, which prints the matches and keeps them in a
// Found tab, and next, which prints one match at a time and leaves the album alone. album() puts
// sea1 in two tabs, which tells them apart: find lists it once, while next stops at both places.
// Comparing the album's bytes before and after shows that nothing was written.
class SearchCommandTest : public CliTest {
 protected:
  // Travel (sea1, town, sea2), Home (sea1 again, dog).
  std::string album() {
    std::string path = newAlbum();
    int seed = 0;
    for (const char* n : {"sea1", "town", "sea2", "dog"})
      writeJpeg(at(std::string(n) + ".jpg"), ++seed);
    EXPECT_EQ(run({"add", path, "Travel", at("sea1.jpg"), at("town.jpg"), at("sea2.jpg")}).code, 0);
    EXPECT_EQ(run({"add", path, "Home", at("sea1.jpg"), at("dog.jpg")}).code, 0);
    return path;
  }
};

TEST_F(SearchCommandTest, FindPrintsAndKeepsTheFoundTab) {
  std::string path = album();
  Ran r = run({"find", path, "SEA"});
  ASSERT_EQ(r.code, 0) << r.err;
  // SEA matches whatever the letter case, and sea1 comes once though both tabs hold it.
  EXPECT_EQ(r.out, at("sea1.jpg") + "\n" + at("sea2.jpg") + "\n");
  EXPECT_EQ(contents(path), (Lines{"Travel: sea1.jpg town.jpg sea2.jpg", "Home: sea1.jpg dog.jpg",
                                   "Found: sea1.jpg sea2.jpg"}));
  // A second search replaces the result.
  r = run({"find", path, "dog"});
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(contents(path), (Lines{"Travel: sea1.jpg town.jpg sea2.jpg", "Home: sea1.jpg dog.jpg",
                                   "Found: dog.jpg"}));
  // Nothing matched: nothing printed, nothing written.
  std::string before = bytes(path);
  r = run({"find", path, "no such picture"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("no picture of " + path + " matches 'no such picture'"), std::string::npos)
      << r.err;
  // Found still holds dog.jpg from the search before; a search without matches does not clear it.
  EXPECT_EQ(bytes(path), before);
}

TEST_F(SearchCommandTest, NextStepsFromMatchToMatch) {
  std::string path = album();
  struct Case {
    std::vector<std::string> extra;
    int code;
    std::string out;
  };
  // After Travel:1 the search skips town and stops at Travel:3; after Home:1 it passes dog and
  // wraps round to Travel:1. A tab without a number starts at its first picture, which may itself
  // match.
  const Case cases[] = {
      {{}, 0, "Travel:1\t" + at("sea1.jpg") + "\n"},
      {{"--after", "Travel:1"}, 0, "Travel:3\t" + at("sea2.jpg") + "\n"},
      {{"--after", "travel:3"}, 0, "Home:1\t" + at("sea1.jpg") + "\n"},
      {{"--after", "Home:1"}, 0, "Travel:1\t" + at("sea1.jpg") + "\n"},
      {{"--after", "Home"}, 0, "Home:1\t" + at("sea1.jpg") + "\n"},
  };
  std::string before = bytes(path);
  for (const Case& c : cases) {
    std::vector<std::string> args = {"next", path, "sea"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    Ran r = run(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  Ran none = run({"next", path, "nothing like this"});
  // Unlike find, which exits 0, next exits 1 when nothing matches.
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("no picture of " + path + " matches 'nothing like this'"),
            std::string::npos)
      << none.err;
  Ran bad = run({"next", path, "sea", "--after", "Travel:9"});
  EXPECT_EQ(bad.code, 65);
  EXPECT_NE(bad.err.find("numbered 1 to 3"), std::string::npos);
  EXPECT_EQ(bytes(path), before);
}
