// album rmtab, rm, rename, caption, sort and swap.

#include "tests/cli/cli_fixture.h"
#include "tests/support/fail_each.h"

using Lines = std::vector<std::string>;

// Runs the editing commands in-process on a small three-tab album and compares what the album
// holds afterwards with what is expected. album() builds the file through the program's own new
// and add commands, so each starting state depends on those two working. A successful edit is
// judged by contents(), which reads the tabs back through the library. A refused or failed one is
// judged by bytes(), which also notices a rewrite that leaves the same tabs.
class EditCommandTest : public CliTest {
 protected:
  // Tabs Travel (t1, t2, t3), Home (h1), Beach (empty is not possible: b1).
  std::string album() {
    std::string path = newAlbum();
    int seed = 0;
    // An entry is a tab name, a colon and picture names: "Travel:t1,t2,t3" becomes add with the
    // tab Travel and the files t1.jpg, t2.jpg and t3.jpg. The lower-case beach matters to the sort
    // case: a plain byte order would put it last, after Home and Travel.
    for (const char* entry : {"Travel:t1,t2,t3", "Home:h1", "beach:b1"}) {
      std::string s = entry;
      std::string tab = s.substr(0, s.find(':'));
      std::vector<std::string> args = {"add", path, tab};
      std::stringstream names(s.substr(s.find(':') + 1));
      for (std::string n; std::getline(names, n, ',');) {
        writeJpeg(at(n + ".jpg"), ++seed);
        args.push_back(at(n + ".jpg"));
      }
      EXPECT_EQ(run(args).code, 0);
    }
    return path;
  }
};

TEST_F(EditCommandTest, EachCommandChangesWhatItSays) {
  struct Case {
    std::vector<std::string> args;
    Lines after;
  };
  // HOME and travel show that tabs are found whatever their case, and pictures count from 1, so rm
  // with 2 takes t2. Renaming Home to HOME must not be refused as a clash with itself.
  const Case cases[] = {
      {{"rmtab", "HOME"}, {"Travel: t1.jpg t2.jpg t3.jpg", "beach: b1.jpg"}},
      {{"rm", "travel", "2"}, {"Travel: t1.jpg t3.jpg", "Home: h1.jpg", "beach: b1.jpg"}},
      {{"rename", "Home", "Zuhause"},
       {"Travel: t1.jpg t2.jpg t3.jpg", "Zuhause: h1.jpg", "beach: b1.jpg"}},
      {{"rename", "Home", "HOME"},
       {"Travel: t1.jpg t2.jpg t3.jpg", "HOME: h1.jpg", "beach: b1.jpg"}},
      {{"caption", "Travel", "3", "Dunes at dawn"},
       {"Travel: t1.jpg t2.jpg t3.jpg|Dunes at dawn", "Home: h1.jpg", "beach: b1.jpg"}},
      {{"sort"}, {"beach: b1.jpg", "Home: h1.jpg", "Travel: t1.jpg t2.jpg t3.jpg"}},
      {{"swap", "Travel", "beach"},
       {"beach: b1.jpg", "Home: h1.jpg", "Travel: t1.jpg t2.jpg t3.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::string path = album();
    std::vector<std::string> args = c.args;
    // The path belongs right behind the command name: rm, travel, 2 becomes rm, path, travel, 2.
    args.insert(args.begin() + 1, path);
    Ran r = run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(contents(path), c.after);
    // The next case builds its album under the same name, and new refuses a file that already has
    // content.
    fs::remove(path);
  }
}

TEST_F(EditCommandTest, WhatTheAlbumLacksIsRefusedAndChangesNothing) {
  std::string path = album();
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {{"rmtab", "Nowhere"}, 65, "no tab named 'Nowhere'"},
      {{"rm", "Travel", "4"}, 65, "numbered 1 to 3"},
      {{"rm", "Home", "0"}, 65, "has 1 picture"},
      {{"rename", "Nowhere", "X"}, 65, "no tab named"},
      {{"rename", "Home", "TRAVEL"}, 64, "already has a tab named 'Travel'"},
      {{"rename", "Home", ""}, 64, "1 to 79 characters"},
      {{"caption", "beach", "2", "x"}, 65, "has 1 picture"},
      {{"swap", "Travel", "Nowhere"}, 65, "no tab named 'Nowhere'"},
  };
  // One album serves all the cases, because none of them may change it.
  std::string before = bytes(path);
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, path);
    Ran r = run(args);
    EXPECT_EQ(r.code, c.code) << c.says << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(bytes(path), before) << c.says;
  }
}

TEST_F(EditCommandTest, AnAlbumThatCannotBeReadIsNotWritten) {
  std::ofstream(at("junk.alb")) << "this is not an album, and it must stay as it is";
  std::string before = bytes(at("junk.alb"));
  for (const char* command : {"sort", "rmtab"}) {
    std::vector<std::string> args = {command, at("junk.alb")};
    if (std::string(command) == "rmtab") args.push_back("Travel");
    Ran r = run(args);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("junk.alb"), std::string::npos) << r.err;
  }
  EXPECT_EQ(bytes(at("junk.alb")), before);
}

// Every open of a sort failing in turn: a failed command leaves the album as it was; one whose
// save was made but could not hold the album open again has done its work, exits 0 and says
// that the album was saved but is not held.
TEST_F(EditCommandTest, ASaveThatCannotHoldTheAlbumAfterwardsIsDoneAndSaysSo) {
  const Lines sorted = {"beach: b1.jpg", "Home: h1.jpg", "Travel: t1.jpg t2.jpg t3.jpg"};
  std::string path = album();
  const std::string before = bytes(path);
  int notes = 0;
  testing_support::walkEachFailure(
      testing_support::Failing::fileCall(EIO, testing_support::CALL_OPEN),
      [&](testing_support::FailureRun& attempt) {
        std::ofstream(path, std::ios::binary) << before;
        // `failing` lives only inside this lambda, so the album is read back after it is
        // destroyed.
        Ran r = [&] {
          auto failing = attempt.fail();
          return run({"sort", path});
        }();
        bool noted = r.err.find(cli::SAVED_BUT_NOT_HELD) != std::string::npos;
        if (r.code == 0) {
          EXPECT_EQ(contents(path), sorted);
          // A run may also exit 0 without the note; only the noted ones count towards the single
          // one expected.
          notes += noted ? 1 : 0;
        } else {
          EXPECT_FALSE(noted) << r.err;
          EXPECT_EQ(bytes(path), before) << r.err;
        }
      });
  EXPECT_EQ(notes, 1) << "the open of the saved album is one of the sort's opens";
}
