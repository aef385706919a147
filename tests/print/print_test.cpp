// Printing an album, against a printer, a meter and a view that record every call: the order
// of the pages, the page arithmetic, the meter's phases, cancelling and failures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "outside/platform/clock.h"
#include "tests/printer/pdf_test_util.h"
#include "tests/printer/recording.h"
#include "tests/support/album_builder.h"
#include "tests/support/watch_env.h"

using platform::HDC;

namespace {

using recording::Log;

// A view that records what print asks of it and answers a chosen number of pictures a page;
// it lays out a grid of that many cells, as a view does, so that a tab fills that many.
class RecordingView : public NOTEBOOK {
 public:
  explicit RecordingView(Log& log) : log_(log) {}
  int perPage(CAN* can, int dpiX, int dpiY, HDC) override {
    log_.push_back("view.perPage " + std::to_string(can != nullptr ? can->count() : -1) + " " +
                   std::to_string(dpiX) + " " + std::to_string(dpiY));
    return answer;
  }
  void printHeader(TPrinter* printer, int remaining, int page, int total, const char* heading,
                   const char* footer) override {
    log_.push_back("view.printHeader " + std::to_string(remaining) + " " + std::to_string(page) +
                   " " + std::to_string(total) + " " + heading + " | " + footer);
    TPrinter::Grid grid;
    grid.columns = answer > 0 ? answer : 1;
    grid.rows = 1;
    grid.cellWidth = grid.cellHeight = 100;
    printer->setGrid(grid);
  }
  int answer = 4;

 private:
  Log& log_;
};

struct Print : ::testing::Test {
  pdftest::TempDir dir;
  Log log;
  RecordingView view{log};
  recording::Printer printer{log};
  recording::Meter meter{log};
  std::unique_ptr<TAlbum> album;
  testing_support::Clock previousClock;
  std::string previousWindir;

  void SetUp() override {
    previousClock = testing_support::setClock([] { return platform::Date{1992, 12, 21}; });
    const char* windir = std::getenv("ALBUM_WINDIR");
    previousWindir = windir != nullptr ? windir : "";
    setenv("ALBUM_WINDIR", dir.path().c_str(), 1);  // no WIN.INI: month/day/year with '/'
    album.reset(new TAlbum(&view, "D:\\ALBUMS\\TRIP.ALB"));
    album->initialize(1, 0, 0);  // no such file: a new, empty album
    ASSERT_NE(album->group, nullptr);
    printer.drawing = false;
    meter.recordMessages = true;  // the tabs name each contents line and picture on the meter
  }
  void TearDown() override {
    album.reset();
    testing_support::setClock(previousClock);
    if (previousWindir.empty()) unsetenv("ALBUM_WINDIR");
    else setenv("ALBUM_WINDIR", previousWindir.c_str(), 1);
  }

  // A tab of `count` pictures named P1.JPG, P2.JPG, ...
  TTab* addTab(const char* name, int count) {
    testing_support::AlbumBuilder shape;
    shape.tab(name);
    for (int i = 1; i <= count; ++i) shape.picture("\\nowhere\\P" + std::to_string(i) + ".JPG");
    std::vector<TTab*> made = shape.addTo(*album);
    return made.empty() ? nullptr : made.front();
  }

  int print(CAN* tabs, int contents, int listAll) {
    log.clear();
    return album->print(&printer, tabs, tabs, 7, 9, contents, listAll, &meter, nullptr, 0);
  }

  int count(const std::string& line) const {
    int n = 0;
    for (const auto& l : log) n += l == line;
    return n;
  }
};

const char* const FOOTER = "Printed by Vellumoire on 12/21/92";

TEST_F(Print, ContentsPageThenTheTabsPagesInOrder) {
  addTab("Beach", 5);
  addTab("Snow", 4);
  addTab("Empty", 0);
  meter.recordMessages = false;
  EXPECT_EQ(print(album->getCurrentTabCan(), 1, 0), 1);
  Log expected = {
      "view.perPage 3 300 300",
      "setOptionA 0",
      "setOptionB 0",
      "startPage",
      "meter.setText Table of Contents",
      "beginText",
      "put 32770",
      "printText Album TRIP.ALB",
      "put 32770",
      "put 32770",
      "meter.setTotal 3",
      std::string("setFooter ") + FOOTER + " 16 8",
      "textLine Beach  (5 pictures)",
      "textLine Snow  (4 pictures)",
      "textLine Empty  (0 pictures)",
      "endText",
      std::string("printFooter ") + FOOTER,
      "meter.finish",
      "endPage",
      // Beach: 5 pictures at 4 a page, two pages; the second begins at picture 4.
      "view.perPage 5 300 300",
      "startPage",
      "meter.setTotal 1",
      "beginGraphics",
      "setMode 1",
      "meter.setText Beach Images",
      std::string("view.printHeader 5 0 5 Beach Images | ") + FOOTER,
      "setMode 0",
      "endPage",
      "startPage",
      "meter.setTotal 1",
      "beginGraphics",
      "setMode 1",
      "meter.setText Beach Images",
      std::string("view.printHeader 1 1 5 Beach Images | ") + FOOTER,
      "setMode 0",
      "endPage",
      "meter.finish",
      // Snow: 4 pictures, one page.
      "view.perPage 4 300 300",
      "startPage",
      "meter.setTotal 1",
      "beginGraphics",
      "setMode 1",
      "meter.setText Snow Images",
      std::string("view.printHeader 4 0 4 Snow Images | ") + FOOTER,
      "setMode 0",
      "endPage",
      "meter.finish",
      // Empty: no page, and its phase is still finished.
      "view.perPage 0 300 300",
      "meter.finish",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(Print, EachPageGetsItsFirstPictureAndTheCounterRunsAcrossTabs) {
  addTab("Beach", 5);
  addTab("Snow", 3);
  ASSERT_EQ(print(album->getCurrentTabCan(), 0, 0), 1);
  Log pictures;
  for (const auto& line : log)
    if (line.rfind("meter.setMessage", 0) == 0 || line == "startPage") pictures.push_back(line);
  EXPECT_EQ(pictures, (Log{"startPage", "meter.setMessage P1.JPG", "meter.setMessage P2.JPG",
                           "meter.setMessage P3.JPG", "meter.setMessage P4.JPG", "startPage",
                           "meter.setMessage P5.JPG", "startPage", "meter.setMessage P1.JPG",
                           "meter.setMessage P2.JPG", "meter.setMessage P3.JPG"}));
  // One step for every fourth picture of the whole print: the eighth is on the second tab.
  EXPECT_EQ(meter.steps, 2);
}

TEST_F(Print, WithoutContentsThePicturePagesComeFirst) {
  addTab("Beach", 1);
  ASSERT_EQ(print(album->getCurrentTabCan(), 0, 0), 1);
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(Log(log.begin(), log.begin() + 5),
            (Log{"view.perPage 1 300 300", "setOptionA 0", "setOptionB 0", "view.perPage 1 300 300",
                 "startPage"}));
  EXPECT_EQ(count("meter.setText Table of Contents"), 0);
  EXPECT_EQ(count("beginText"), 0);
}

TEST_F(Print, ContentsListAllTabsOrOnlyThosePrinted) {
  const char* names[] = {"Beach", "Snow", "Town", "Forest", "Lake"};
  TTab* tabs[5];
  for (int i = 0; i < 5; ++i) tabs[i] = addTab(names[i], 1);
  std::unique_ptr<CAN> chosen(CAN::create(48));
  chosen->append(tabs[3]);
  chosen->append(tabs[1]);
  for (int listAll : {1, 0}) {
    SCOPED_TRACE(listAll);
    ASSERT_EQ(print(chosen.get(), 1, listAll), 1);
    Log lines, pages;
    for (const auto& line : log) {
      if (line.rfind("textLine", 0) == 0) lines.push_back(line.substr(9, line.find(' ', 9) - 9));
      if (line.rfind("meter.setText", 0) == 0 && line.find("Images") != std::string::npos)
        pages.push_back(line.substr(14));
    }
    if (listAll) EXPECT_EQ(lines, (Log{"Beach", "Snow", "Town", "Forest", "Lake"}));
    else EXPECT_EQ(lines, (Log{"Forest", "Snow"}));
    EXPECT_EQ(pages, (Log{"Forest Images", "Snow Images"}));  // the chosen tabs, in their order
    EXPECT_EQ(count("meter.setTotal " + std::to_string(listAll ? 5 : 2)), 1);
  }
}

// When the user cancels, print stops before the next contents line, page or tab, completes
// the page in progress and reports success.
TEST_F(Print, CancelStopsBeforeTheNextUnitAndKeepsThePagesDone) {
  addTab("Beach", 9);
  addTab("Snow", 2);
  struct Case {
    const char* what;
    std::function<bool(const Log&)> cancelWhen;
    int contentsLines, pages, finishes;
  } cases[] = {
      {"during the contents page",
       [](const Log& l) { return !l.empty() && l.back().rfind("meter.setMessage Beach", 0) == 0; }, 1,
       0, 0},
      {"after the first picture page",
       [](const Log& l) { return std::count(l.begin(), l.end(), std::string("endPage")) == 2; }, 2, 1,
       2},
      {"before the second tab",
       [](const Log& l) { return std::count(l.begin(), l.end(), std::string("meter.finish")) == 2; },
       2, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recording::Meter cancelling(log);
    cancelling.recordMessages = true;
    cancelling.cancelWhen = c.cancelWhen;
    log.clear();
    EXPECT_EQ(album->print(&printer, album->getCurrentTabCan(), album->getCurrentTabCan(), 0, 0, 1,
                           0, &cancelling, nullptr, 0),
              1);
    int lines = 0;
    for (const auto& line : log) lines += line.rfind("textLine", 0) == 0;
    EXPECT_EQ(lines, c.contentsLines);
    EXPECT_EQ(count("startPage") - 1, c.pages);  // less the contents page
    EXPECT_EQ(count("startPage"), count("endPage"));  // every page started is ended
    EXPECT_EQ(count("meter.finish"), c.finishes);
  }
}

TEST_F(Print, AFailedPageStopsPrintingAndIsEndedOnce) {
  addTab("Beach", 9);
  addTab("Snow", 2);
  printer.failFromPage = 3;  // the contents page, Beach's first page, then the failure
  EXPECT_EQ(print(album->getCurrentTabCan(), 1, 0), 0);
  EXPECT_EQ(count("startPage"), 3);
  EXPECT_EQ(count("endPage"), 3);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "meter.setMessage P8.JPG");  // the failed page's last picture
  EXPECT_EQ(log.back(), "endPage");                            // ended after the loops
  EXPECT_EQ(count("meter.finish"), 1);                         // the contents phase only
  EXPECT_EQ(count("meter.setText Snow Images"), 0);
}

TEST_F(Print, AFailedContentsLineCompletesTheContentsPageAndPrintsNoPictures) {
  addTab("Beach", 2);
  addTab("Snow", 2);
  printer.failFromPage = 1;
  EXPECT_EQ(print(album->getCurrentTabCan(), 1, 0), 0);
  int lines = 0;
  for (const auto& line : log) lines += line.rfind("textLine", 0) == 0;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(count("startPage"), 1);
  EXPECT_EQ(count("endPage"), 1);  // the contents page is ended once, not twice
  EXPECT_EQ(count("meter.finish"), 1);
  EXPECT_EQ(log.back(), "endPage");
  EXPECT_EQ(count("beginGraphics"), 0);
}

TEST_F(Print, AViewAnsweringLessThanOnePictureAPageGetsOneAPage) {
  addTab("Beach", 3);
  for (int answer : {0, -5}) {
    SCOPED_TRACE(answer);
    view.answer = answer;
    ASSERT_EQ(print(album->getCurrentTabCan(), 1, 0), 1);
    EXPECT_EQ(count("startPage"), 4);  // contents and three pages of one picture
    EXPECT_EQ(count("meter.setTotal 0"), 3);
    EXPECT_EQ(count(std::string("view.printHeader 1 2 3 Beach Images | ") + FOOTER), 1);
  }
}

TEST_F(Print, NothingIsPrintedWithoutAPrinterAMeterOrAView) {
  addTab("Beach", 1);
  CAN* tabs = album->getCurrentTabCan();
  log.clear();
  EXPECT_EQ(album->print(nullptr, tabs, tabs, 0, 0, 1, 0, &meter, nullptr, 0), 0);
  EXPECT_EQ(album->print(&printer, tabs, tabs, 0, 0, 1, 0, nullptr, nullptr, 0), 0);
  album->notebook = nullptr;
  EXPECT_EQ(album->print(&printer, tabs, tabs, 0, 0, 1, 0, &meter, nullptr, 0), 0);
  album->notebook = &view;
  EXPECT_TRUE(log.empty());
}

TEST_F(Print, AnAlbumWithoutTabsPrintsItsContentsPageOnly) {
  EXPECT_EQ(print(album->getCurrentTabCan(), 1, 0), 1);
  EXPECT_EQ(count("startPage"), 1);
  EXPECT_EQ(count("meter.setTotal 0"), 1);
  EXPECT_EQ(count("meter.finish"), 1);
  EXPECT_EQ(print(nullptr, 0, 0), 1);  // no list of tabs at all: nothing to print
  EXPECT_EQ(count("startPage"), 0);
}

// The heading names the album file as it is called, long name and all, without its folder.
TEST_F(Print, ContentsHeadingShowsTheAlbumsOwnName) {
  struct Case {
    const char* fileName;
    const char* heading;
  } cases[] = {
      {"D:\\ALBUMS\\TRIP.ALB", "printText Album TRIP.ALB"},
      {"\\nowhere\\albums\\summer_holidays.alb", "printText Album summer_holidays.alb"},
      {"\\nowhere\\Trip to the sea.album", "printText Album Trip to the sea.album"},
      {"/nowhere/albums/winter.alb", "printText Album winter.alb"},
      {"D:trip.alb", "printText Album trip.alb"},
      {"trip.alb", "printText Album trip.alb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    album.reset(new TAlbum(&view, c.fileName));
    album->initialize(1, 0, 0);  // no such file: a new, empty album
    ASSERT_NE(album->group, nullptr);
    EXPECT_EQ(print(album->getCurrentTabCan(), 1, 0), 1);
    EXPECT_EQ(count(c.heading), 1);
  }
}

}  // namespace
