// album mv, cp, sort TAB --by, rmtab's question and import --new.

#include <exiv2/exiv2.hpp>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>

#include <chrono>

#include "tests/cli/cli_fixture.h"

using Lines = std::vector<std::string>;

// Drives the album program's mv, cp, sort --by, import --new and rmtab commands and checks the
// exit code, the printed words and the tabs that result. album() builds the small album that the
// mv, cp and rmtab tests start from. contents() gives an album back as one line per tab, so a
// check also catches changes in tabs the command should have left alone. Each row of the mv, cp
// and rmtab tables gets a fresh album and removes it afterwards. RmtabQuestionTest inherits
// album() and adds a run on a pseudo-terminal, where rmtab's question can be answered.
class OrganizeCommandTest : public CliTest {
 protected:
  // Travel (t1, t2, t3), Home (h1, t1 again), beach (b1).
  std::string album(const std::string& name = "test.alb") {
    std::string path = newAlbum(name);
    // The pictures stay between calls, so a second call in one test does not write them again. The
    // second argument is the name's digit as a character: '1' is 49, so t1, h1 and b1 share a
    // value.
    for (const char* n : {"t1", "t2", "t3", "h1", "b1"})
      if (!fs::exists(at(std::string(n) + ".jpg"))) writeJpeg(at(std::string(n) + ".jpg"), n[1]);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a string.
    EXPECT_EQ(run({"add", path, "Travel", at("t1.jpg"), at("t2.jpg"), at("t3.jpg")}).code, 0);
    // t1 goes into a second tab so that moves and copies can meet a picture their target already
    // holds.
    EXPECT_EQ(run({"add", path, "Home", at("h1.jpg"), at("t1.jpg")}).code, 0);
    EXPECT_EQ(run({"add", path, "beach", at("b1.jpg")}).code, 0);
    return path;
  }
};

TEST_F(OrganizeCommandTest, MoveAndCopy) {
  const Lines before = {"Travel: t1.jpg t2.jpg t3.jpg", "Home: h1.jpg t1.jpg", "beach: b1.jpg"};
  struct Case {
    std::vector<std::string> args;  // after the album
    int code;
    const char* says;  // in what it printed, out or err
    Lines after;
  };
  // Picture numbers count from 1 and are taken in the order given: 3 1 puts t3 before t1 in beach.
  // A picture the target already holds stays where it was: 1-3 from Travel to Home moves t2 and t3
  // and leaves t1. Garden does not exist beforehand, so that row shows a target tab being made.
  // Exit 65 goes with a wrong tab or picture number, 64 with a wrong command line; the
  // 80-character name is one past the limit.
  const Case cases[] = {
      {{"mv", "Travel", "3", "1", "--to", "beach"}, 0, "2 pictures moved to tab 'beach'.",
       {"Travel: t2.jpg", "Home: h1.jpg t1.jpg", "beach: b1.jpg t3.jpg t1.jpg"}},
      {{"mv", "travel", "1-3", "--to", "HOME"}, 0,
       "2 pictures moved to tab 'Home'; 1 picture is already in tab 'Home'.",
       {"Travel: t1.jpg", "Home: h1.jpg t1.jpg t2.jpg t3.jpg", "beach: b1.jpg"}},
      {{"mv", "Travel", "1", "--to", "Home"}, 0, "#800 - Picture ", before},
      {{"mv", "Travel", "2", "--to", "Garden"}, 0, "1 picture moved to tab 'Garden'.",
       {"Travel: t1.jpg t3.jpg", "Home: h1.jpg t1.jpg", "beach: b1.jpg", "Garden: t2.jpg"}},
      {{"cp", "Home", "1", "--to", "Travel"}, 0, "1 picture copied to tab 'Travel'.",
       {"Travel: t1.jpg t2.jpg t3.jpg h1.jpg", "Home: h1.jpg t1.jpg", "beach: b1.jpg"}},
      {{"cp", "Travel", "1-3", "--to", "beach"}, 0, "3 pictures copied",
       {"Travel: t1.jpg t2.jpg t3.jpg", "Home: h1.jpg t1.jpg", "beach: b1.jpg t1.jpg t2.jpg t3.jpg"}},
      // Refused before anything changes.
      {{"mv", "Travel", "4", "--to", "beach"}, 65, "numbered 1 to 3", before},
      {{"mv", "Travel", "1", "1", "--to", "beach"}, 65, "named twice", before},
      {{"mv", "Travel", "3-1", "--to", "beach"}, 65, "no picture number", before},
      {{"mv", "Travel", "x", "--to", "beach"}, 65, "no picture number", before},
      {{"mv", "Nowhere", "1", "--to", "beach"}, 65, "no tab named 'Nowhere'", before},
      {{"mv", "Travel", "1"}, 64, "--to TAB", before},
      {{"cp", "Travel", "1", "--to", std::string(80, 'x')}, 64, "1 to 79 characters", before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    std::string path = album();
    std::vector<std::string> args = c.args;
    // args[0] is the command, so the album's path goes in just behind it: mv Travel 1 becomes mv
    // PATH Travel 1.
    args.insert(args.begin() + 1, path);
    Ran r = run(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    // Both streams are joined, so a row need not say whether its words are an answer or an error.
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    EXPECT_EQ(contents(path), c.after);
    // The next row's album() uses the same name, so the old file goes first.
    fs::remove(path);
  }
}

TEST_F(OrganizeCommandTest, SortATabByNameOrDate) {
  std::string path = newAlbum();
  // Names in an order that neither plain text order nor letter case gives.
  const char* names[] = {"IMG_10.jpg", "img_9.jpg", "IMG_1.jpg", "b.jpg"};
  for (int i = 0; i < 4; ++i) writeJpeg(at(names[i]), i);
  // Dates: img_9 and b by their EXIF, IMG_1 and IMG_10 by their files' times.
  auto exifDate = [&](const char* name, const char* date) {
    auto image = Exiv2::ImageFactory::open(at(name));
    Exiv2::ExifData exif;
    exif["Exif.Photo.DateTimeOriginal"] = date;
    image->setExifData(exif);
    image->writeMetadata();
  };
  exifDate("img_9.jpg", "2001:01:01 00:00:00");
  exifDate("b.jpg", "2030:01:01 00:00:00");
  auto now = fs::file_time_type::clock::now();
  // IMG_1 gets the later time, so these two sort by date in the reverse of their order by name.
  fs::last_write_time(at("IMG_1.jpg"), now - std::chrono::hours(24));
  fs::last_write_time(at("IMG_10.jpg"), now - std::chrono::hours(48));
  std::vector<std::string> add = {"add", path, "Roll"};
  for (const char* n : names) add.push_back(at(n));
  ASSERT_EQ(run(add).code, 0);
  writeJpeg(at("other.jpg"), 9);
  ASSERT_EQ(run({"add", path, "Other", at("other.jpg")}).code, 0);

  Ran r = run({"sort", path, "roll", "--by", "name"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Sorted the pictures of tab 'Roll' by name.\n");
  // Letter case is ignored and digits compare as numbers: b comes before img, then 1, 9, 10. Plain
  // text order would give IMG_1, IMG_10, b, img_9.
  EXPECT_EQ(contents(path), (Lines{"Roll: b.jpg IMG_1.jpg img_9.jpg IMG_10.jpg", "Other: other.jpg"}));

  r = run({"sort", path, "Roll", "--by", "date"});
  ASSERT_EQ(r.code, 0) << r.err;
  // EXIF dates and file times are mixed in one order: 2001, two days ago, one day ago, 2030.
  EXPECT_EQ(contents(path), (Lines{"Roll: img_9.jpg IMG_10.jpg IMG_1.jpg b.jpg", "Other: other.jpg"}));

  // A picture whose file is gone goes last.
  fs::remove(at("img_9.jpg"));
  // img_9 had the earliest date and stood first, so its move to the end shows that the sort looks
  // at the files again.
  ASSERT_EQ(run({"sort", path, "Roll", "--by", "date"}).code, 0);
  EXPECT_EQ(contents(path), (Lines{"Roll: IMG_10.jpg IMG_1.jpg b.jpg img_9.jpg", "Other: other.jpg"}));

  const Lines sorted = contents(path);
  struct Refusal {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const Refusal refusals[] = {
      {{"sort", path, "Roll", "--by", "size"}, 64, "name or date"},
      {{"sort", path, "--by", "date"}, 64, "name a tab"},
      {{"sort", path, "Nowhere", "--by", "name"}, 65, "no tab named 'Nowhere'"},
  };
  for (const Refusal& c : refusals) {
    Ran refused = run(c.args);
    EXPECT_EQ(refused.code, c.code) << c.args[2];
    EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
    EXPECT_EQ(contents(path), sorted);
  }
}

// Shows that --new looks for a picture in the whole album, not just in the tab named after its
// folder. Renaming Beach to Strand makes the difference: the second import finds no Beach tab, yet
// adds nothing, since all 7 pictures are already held.
TEST_F(OrganizeCommandTest, ImportNewAddsOnlyWhatTheAlbumHoldsNowhere) {
  std::string pictures = samples();
  std::string path = newAlbum();
  ASSERT_EQ(run({"import", path, pictures + "/summer"}).code, 0);
  ASSERT_EQ(run({"rename", path, "Beach", "Strand"}).code, 0);
  const Lines once = contents(path);
  Ran r = run({"import", path, pictures + "/summer", "--new"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Imported 0 pictures into 0 tabs (7 already in the album).\n");
  EXPECT_EQ(contents(path), once);
  // Without --new the renamed tab's pictures come again, in a tab named after their folder.
  writeJpeg(pictures + "/summer/Beach/IMG_0104.JPG", 7);
  r = run({"import", path, pictures + "/summer", "--new"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Imported 1 picture into 1 tab (7 already in the album).\n");
  Lines after = once;
  // The new picture goes to a new last tab named after its folder, not to Strand, where that
  // folder's earlier pictures now are.
  after.push_back("Beach: IMG_0104.JPG");
  EXPECT_EQ(contents(path), after);
}

// rmtab on a terminal: the program run on a pseudo-terminal, answering as a person would.
class RmtabQuestionTest : public OrganizeCommandTest {
 protected:
  struct Answered {
    // Stays -1 when there is no exit code: the fork failed or a signal ended the program.
    int code = -1;
    std::string shown;  // everything the terminal showed
  };
  // Runs the program with a pseudo-terminal as its input, output and error stream, collects what
  // it shows, sends the answer once [y/N] appears, then waits for the exit code. If no question
  // comes, the answer is not sent.
  Answered onTerminal(std::vector<std::string> args, const std::string& answer) {
    args.insert(args.begin(), ALBUM_PROGRAM);
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so the program's path must be inserted before
    // they are taken, and args left alone until execv.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    Answered a;
    if (child < 0) return a;
    bool answered = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buf[512];
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      // The 100 ms limit lets the loop check its deadline while the program is silent.
      if (::poll(&p, 1, 100) > 0) {
        ssize_t n = ::read(master, buf, sizeof buf);
        // Once the program has closed its side, Linux reports an error here rather than end of
        // file, so both count as the end.
        if (n <= 0) break;  // the program ended
        a.shown.append(buf, static_cast<std::size_t>(n));
      }
      // Searches all the text so far, as the question may arrive split over two reads. It stays in
      // shown, so without the flag each pass would answer again.
      if (!answered && a.shown.find("[y/N]") != std::string::npos) {
        // An empty answer becomes a bare Enter.
        std::string line = answer + "\n";
        EXPECT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        answered = true;
      }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    a.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return a;
  }
};

TEST_F(RmtabQuestionTest, AsksForATabThatHoldsPictures) {
  const Lines before = {"Travel: t1.jpg t2.jpg t3.jpg", "Home: h1.jpg t1.jpg", "beach: b1.jpg"};
  struct Case {
    std::vector<std::string> args;  // after rmtab ALBUM
    const char* answer;
    int code;
    bool asked;
    Lines after;
  };
  // Of these answers only y removes the tab; n and a bare Enter both end with 1 and leave the
  // album as it was.
  const Case cases[] = {
      {{"Travel"}, "n", 1, true, before},
      {{"Travel"}, "", 1, true, before},
      {{"Travel"}, "y", 0, true, {"Home: h1.jpg t1.jpg", "beach: b1.jpg"}},
      {{"Travel", "--yes"}, "", 0, false, {"Home: h1.jpg t1.jpg", "beach: b1.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + (c.args.size() > 1 ? " --yes" : ""));
    std::string path = album();
    std::vector<std::string> args = {"rmtab", path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Answered a = onTerminal(args, c.answer);
    EXPECT_EQ(a.code, c.code) << a.shown;
    // Compares whether the question appeared with whether it should have, so the --yes row fails
    // if it is asked.
    EXPECT_EQ(a.shown.find("Remove tab 'Travel' with its 3 pictures? [y/N]") != std::string::npos,
              c.asked)
        << a.shown;
    EXPECT_EQ(contents(path), c.after);
    fs::remove(path);
  }
  // An empty tab goes without a question.
  std::string path = album();
  // beach holds just b1, so moving that out leaves an empty tab.
  ASSERT_EQ(run({"mv", path, "beach", "1", "--to", "Home"}).code, 0);
  // Had a question come, this n would have been sent to refuse the removal.
  Answered a = onTerminal({"rmtab", path, "beach"}, "n");
  EXPECT_EQ(a.code, 0) << a.shown;
  EXPECT_EQ(a.shown.find("[y/N]"), std::string::npos) << a.shown;
  EXPECT_EQ(contents(path), (Lines{"Travel: t1.jpg t2.jpg t3.jpg", "Home: h1.jpg t1.jpg b1.jpg"}));
}
