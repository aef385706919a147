// album print as a user runs it: an album imported from a folder of pictures printed to a PDF
// whose text a reader finds, the choice of tabs and paper, the errors that leave the PDF file
// as it was, and Ctrl-C.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/command.h"
#include "outside/platform/clock.h"
#include "vellumoire/platform/signals.h"
#include "tests/printer/pdf_test_util.h"
#include "testkit/pictures.h"
#include "tests/support/watch_env.h"

namespace {

// Runs the album command inside the test process and inspects the exit code, both output streams
// and the PDF it writes. For each test the fixture builds an album with the tabs Holiday and Beach
// by running the new and import commands, under a fixed date and its own WIN.INI. The tests then
// call run() with print arguments and read the PDF back. Because nothing runs in a separate
// process, the environment, the clock and the interrupt flag set by a test reach the command
// directly.
struct Ran {
  int code;
  std::string out, err;
};

// One temporary directory per test holds WIN.INI, the pictures, the album and the PDF files, so no
// test sees another's output.
struct PrintCommand : ::testing::Test {
  pdftest::TempDir dir;
  testing_support::Clock previousClock;
  std::string album;

  void SetUp() override {
    // The replaced clock is kept so that TearDown can put it back for other tests in the same
    // program.
    previousClock = testing_support::setClock([] { return platform::Date{1992, 12, 21}; });
    setenv("ALBUM_WINDIR", dir.path().c_str(), 1);
    // A paper size set in the caller's environment would otherwise change the Letter that the
    // first test expects.
    unsetenv("ALBUM_PAPER");
    // Day first with a dot as separator turns the fixed date into the 21.12.92 looked for in the
    // footer.
    pdftest::writeFile(dir.file("WIN.INI"), "[intl]\r\niDate=1\r\nsDate=.\r\n");
    // A folder of pictures with a folder below it: two tabs.
    std::filesystem::create_directories(dir.file("Holiday/Beach"));
    using namespace pictures;
    auto write = [&](const std::string& name, const std::vector<unsigned char>& data) {
      pdftest::writeFile(dir.file(name), std::string(data.begin(), data.end()));
    };
    write("Holiday/harbour.jpg", jpegOf(quarters(64, 40), 64, 40));
    // An upright picture of 40 by 64 whose pixels are stored as 64 by 40.
    write("Holiday/portrait.jpg", jpegOf(storedOnItsSide(quarters(40, 64), 40, 64), 64, 40, 6));
    write("Holiday/Beach/sand.png", pngOf(quarters(30, 50), 30, 50));
    write("Holiday/Beach/shell.gif", gifOf(quarters(40, 40), 40, 40));
    album = dir.file("TRIP.ALB");
    // A fatal failure in SetUp keeps the test body from running, so no test prints from a
    // half-made album.
    ASSERT_EQ(run({"new", album}).code, 0);
    Ran imported = run({"import", album, dir.file("Holiday")});
    ASSERT_EQ(imported.code, 0) << imported.err;
  }
  void TearDown() override {
    testing_support::setClock(previousClock);
    unsetenv("ALBUM_PAPER");
  }

  // Takes the arguments without the program name and returns what the command gave back and wrote.
  Ran run(std::vector<std::string> args) {
    args.insert(args.begin(), "album");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so the program name has to be inserted before
    // this loop; a later insertion could move the strings.
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    int code = cli::runProgram(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
  }
};

TEST_F(PrintCommand, PrintsTheContentsAndEveryTabWithTheDateOfWinIni) {
  std::string pdf = dir.file("trip.pdf");
  Ran r = run({"print", album, pdf});
  ASSERT_EQ(r.code, 0) << r.err;
  // One contents page and one page for each of the two tabs.
  EXPECT_NE(r.out.find("3 pages (Letter)"), std::string::npos) << r.out;
  std::string text = pdftest::pdfText(pdf);
  for (const char* wanted : {"Album TRIP.ALB", "Holiday Images", "Beach Images",
                             "Printed by Vellumoire on 21.12.92", "harbour.jpg", "shell.gif"})
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
  EXPECT_EQ(pdftest::pdfPages(pdf), 3);
}

TEST_F(PrintCommand, ChosenTabsAndPaper) {
  std::string pdf = dir.file("beach.pdf");
  // Letter case does not matter; a tab named twice is printed once, in the order given.
  Ran r = run({"print", album, pdf, "--tab", "BEACH", "--tab", "holiday", "--tab", "Beach",
               "--no-contents", "--paper", "a4"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string text = pdftest::pdfText(pdf);
  EXPECT_EQ(text.find("Album TRIP.ALB"), std::string::npos);
  // The order of the options decides, not that of the album, where Holiday comes first.
  EXPECT_LT(text.find("Beach Images"), text.find("Holiday Images"));
  // Three --tab options give two pages, since Beach counts once and there is no contents page.
  EXPECT_EQ(pdftest::pdfPages(pdf), 2);
  EXPECT_NE(pdftest::pdfInfo(pdf).find("(A4)"), std::string::npos);

  // With no --paper option, the variable chooses the paper.
  setenv("ALBUM_PAPER", "A4", 1);
  ASSERT_EQ(run({"print", album, pdf, "--tab", "Beach", "--list-all-tabs"}).code, 0);
  EXPECT_NE(pdftest::pdfInfo(pdf).find("(A4)"), std::string::npos);
  text = pdftest::pdfText(pdf);
  EXPECT_NE(text.find("Holiday (2 pictures)"), std::string::npos) << text;  // listed, not printed
  EXPECT_EQ(text.find("Holiday Images"), std::string::npos);
  ASSERT_EQ(run({"print", album, pdf, "--paper", "Letter"}).code, 0);  // the option wins
  EXPECT_NE(pdftest::pdfInfo(pdf).find("(letter)"), std::string::npos);
}

TEST_F(PrintCommand, BadRequestsLeaveThePdfFileAndTheAlbumAsTheyWere) {
  // The file exists beforehand with known text, so a failed command that emptied or replaced it
  // would show.
  std::string pdf = dir.file("kept.pdf");
  pdftest::writeFile(pdf, "an earlier print");
  std::string albumBytes = pdftest::readFile(album);
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"print", album, pdf, "--tab", "Snow"}, 65, "no tab named 'Snow'; its tabs are: Holiday, Beach"},
      {{"print", album, pdf, "--paper", "A5"}, 64, "use Letter or A4"},
      {{"print", album, album}, 64, "is the album file itself"},
      {{"print", dir.file("NONE.ALB"), pdf}, 2, "no such file"},
      {{"print", album, dir.file("no/such/dir/out.pdf")}, 1, "cannot be written"},
      {{"print", album}, 64, "OUT is required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Ran r = run(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(pdftest::readFile(pdf), "an earlier print");
    // The album is compared as well because one case names it as the output.
    EXPECT_EQ(pdftest::readFile(album), albumBytes);
  }
  // Set only after the table, whose cases must run without it; the message has to name the
  // variable, as no --paper was given.
  setenv("ALBUM_PAPER", "Legal", 1);
  Ran r = run({"print", album, pdf});
  EXPECT_EQ(r.code, 64);
  EXPECT_NE(r.err.find("ALBUM_PAPER 'Legal'"), std::string::npos) << r.err;
}

TEST_F(PrintCommand, CtrlCStillWritesAValidPdfOfThePagesDone) {
  std::string pdf = dir.file("stopped.pdf");
  // The handler must be in place before the raise below, or SIGINT would end the test program.
  platform::watchInterrupts();
  // A flag left set would make the raise count as a second interrupt, which ends the process.
  platform::clearInterrupted();
  std::raise(SIGINT);  // as if pressed before the first contents line
  Ran r = run({"print", album, pdf});
  // Cleared at once, so that later commands in this process do not start out interrupted.
  platform::clearInterrupted();
  // Stopping on request counts as success, and only the error stream tells of it.
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.err.find("stopped by Ctrl-C"), std::string::npos) << r.err;
  EXPECT_EQ(pdftest::pdfPages(pdf), 1);  // the contents page, completed
  EXPECT_NE(pdftest::pdfText(pdf).find("Album TRIP.ALB"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(pdf + ".tmp"));
}

}  // namespace
