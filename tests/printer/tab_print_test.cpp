// A tab's printing: its contents line, and its pictures in the cells of the page's grid, each
// fitted without stretching, with its file name and caption under it; a picture that cannot
// be read gets a framed placeholder and printing goes on.

#include <gtest/gtest.h>

#include <sstream>

#include "vellumoire/notebook/notebook.h"
#include "outside/printer/page_layout.h"
#include "tests/printer/recording.h"
#include "tests/printer/tab_pictures.h"

using platform::HDC;

namespace {

using recording::Log;

std::vector<std::string> linesStarting(const Log& log, const std::string& start) {
  std::vector<std::string> found;
  for (const auto& line : log)
    if (line.rfind(start, 0) == 0) found.push_back(line);
  return found;
}

TEST(TabPrint, ContentsLineNamesTheTabAndCountsItsPictures) {
  PictureTab pictures;
  TTab* empty = TTab::create(0, "Empty", pictures.dict, pictures.bag);
  TTab* one = TTab::create(0, "One", pictures.dict, pictures.bag);
  one->getCan()->append(TItem::fromFile(0, "\\nowhere\\a.jpg", nullptr, pictures.dict, pictures.bag, one));
  Log log;
  recording::Printer printer(log);
  recording::Meter meter(log);
  meter.setTotal(3);
  EXPECT_EQ(pictures.tab->printTOCLine(&printer, 0, 6, &meter), 1);
  EXPECT_EQ(empty->printTOCLine(&printer, 0, 6, &meter), 1);
  EXPECT_EQ(one->printTOCLine(&printer, 0, 6, &meter), 1);
  EXPECT_EQ(linesStarting(log, "textLine"),
            (std::vector<std::string>{"textLine Travel  (7 pictures)", "textLine Empty  (0 pictures)",
                                      "textLine One  (1 picture)"}));
  EXPECT_EQ(meter.done(), 3);  // one step a line
  printer.failing = true;
  EXPECT_EQ(one->printTOCLine(&printer, 0, 6, &meter), 0);
  EXPECT_EQ(one->printTOCLine(nullptr, 0, 6, &meter), 0);
  delete empty;
  delete one;
}

struct Drawn {
  int x, y, w, h, iw, ih;
};
Drawn parseImage(const std::string& line) {
  Drawn d{};
  std::sscanf(line.c_str(), "drawImage %d %d %d %d of %dx%d", &d.x, &d.y, &d.w, &d.h, &d.iw, &d.ih);
  return d;
}

TEST(TabPrint, PicturesFillTheGridUprightAndUnstretched) {
  PictureTab pictures;
  Log log;
  recording::Printer printer(log);
  recording::Meter meter(log);
  NOTEBOOK view;
  int perPage = view.perPage(pictures.tab->getCan(), 300, 300, printer.getDC()->hdc);
  view.printHeader(&printer, 7, 0, 7, "Travel Images", "Printed by Vellumoire on 12/21/92");
  log.clear();
  int counter = 0;
  ASSERT_EQ(pictures.tab->printPage(&printer, 0, 7, 0, &meter, &counter, nullptr, 0, nullptr), 1);
  EXPECT_GE(perPage, 7);
  EXPECT_EQ(counter, 7);

  // The upright shape of each picture that can be read, in the tab's order.
  struct Shape {
    int width, height;
  } shapes[] = {{60, 40}, {30, 60}, {40, 60}, {40, 40}, {80, 20}};
  auto images = linesStarting(log, "drawImage");
  ASSERT_EQ(images.size(), 5u);
  const TPrinter::Grid& grid = printer.grid();
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(images[i]);
    Drawn d = parseImage(images[i]);
    page::Cell cell = page::cellLayout(grid, static_cast<int>(i), 300, 300);
    EXPECT_EQ(d.iw * shapes[i].height, d.ih * shapes[i].width);  // decoded upright
    // Drawn at the picture's shape (to a pixel), inside its own cell's box, as large as fits.
    EXPECT_LE(std::abs(d.w * shapes[i].height - d.h * shapes[i].width),
              std::max(shapes[i].width, shapes[i].height));
    EXPECT_GE(d.x, cell.boxX);
    EXPECT_GE(d.y, cell.boxY);
    EXPECT_LE(d.x + d.w, cell.boxX + cell.boxWidth);
    EXPECT_LE(d.y + d.h, cell.boxY + cell.boxHeight);
    EXPECT_TRUE(d.w == cell.boxWidth || d.h == cell.boxHeight);
    EXPECT_LE(d.iw, cell.boxWidth);  // decoded no larger than it is printed
  }
  // The two that cannot be read: a frame with the reason and the path, and printing went on.
  auto frames = linesStarting(log, "drawFrame");
  ASSERT_EQ(frames.size(), 2u);
  std::string texts;
  for (const auto& line : linesStarting(log, "drawText")) texts += line + "\n";
  EXPECT_NE(texts.find("the picture file is missing"), std::string::npos) << texts;
  EXPECT_NE(texts.find("the GIF picture cannot be decoded"), std::string::npos) << texts;
  // The path as a shell takes it, '/' between its parts.
  std::string gone = pictures.libraryPath("GONE.JPG");
  for (char& c : gone)
    if (c == '\\') c = '/';
  EXPECT_NE(texts.find(gone.substr(0, 20)), std::string::npos) << texts;
  // Under each picture its file name, and its caption where it has one.
  for (const char* name : {"WIDE.JPG", "TALL.PNG", "SIDE.JPG", "SQUARE.BMP", "LONG.GIF", "GONE.JPG",
                           "BROKEN.GIF", "Harbour at dusk", "Lighthouse"})
    EXPECT_NE(texts.find(std::string(" ") + name + " |"), std::string::npos) << name;
}

TEST(TabPrint, APageHoldsItsShareOfPicturesAndTheCounterRunsOn) {
  PictureTab pictures;
  Log log;
  recording::Printer printer(log);
  recording::Meter meter(log);
  meter.recordMessages = true;
  TPrinter::Grid grid;
  grid.columns = 2, grid.rows = 2, grid.left = 150, grid.top = 330, grid.cellWidth = 600,
  grid.cellHeight = 700;
  printer.setGrid(grid);
  int counter = 0;
  // A page of four, then the rest: remaining counts down, first moves on.
  ASSERT_EQ(pictures.tab->printPage(&printer, 0, 7, 0, &meter, &counter, nullptr, 0, nullptr), 1);
  EXPECT_EQ(counter, 4);
  EXPECT_EQ(meter.steps, 1);
  ASSERT_EQ(pictures.tab->printPage(&printer, 4, 3, 0, &meter, &counter, nullptr, 0, nullptr), 1);
  EXPECT_EQ(counter, 7);
  EXPECT_EQ(meter.steps, 1);  // every fourth picture of the whole print
  EXPECT_EQ(linesStarting(log, "meter.setMessage"),
            (std::vector<std::string>{"meter.setMessage WIDE.JPG", "meter.setMessage TALL.PNG",
                                      "meter.setMessage SIDE.JPG", "meter.setMessage SQUARE.BMP",
                                      "meter.setMessage LONG.GIF", "meter.setMessage GONE.JPG",
                                      "meter.setMessage BROKEN.GIF"}));
  // Asking past the end, or for nothing, prints nothing and is no failure.
  log.clear();
  EXPECT_EQ(pictures.tab->printPage(&printer, 7, 2, 0, &meter, &counter, nullptr, 0, nullptr), 1);
  EXPECT_EQ(pictures.tab->printPage(&printer, 0, 0, 0, &meter, &counter, nullptr, 0, nullptr), 1);
  EXPECT_EQ(pictures.tab->printPage(&printer, -3, 2, 0, &meter, &counter, nullptr, 0, nullptr), 1);
  EXPECT_TRUE(linesStarting(log, "drawImage").empty());
  EXPECT_EQ(counter, 7);
  // A printer that failed fails the page.
  printer.failing = true;
  EXPECT_EQ(pictures.tab->printPage(&printer, 0, 1, 0, &meter, &counter, nullptr, 0, nullptr), 0);
}

TEST(NotebookPrint, PicturesPerPageFollowThePaperAndTheResolution) {
  struct Case {
    const char* what;
    int dpi, width, height;  // the device
    int askX, askY;          // the resolution print passes
    int perPage;
  } cases[] = {
      {"Letter at 300 dpi", 300, 2550, 3300, 300, 300, 16},
      {"A4 at 300 dpi", 300, 2480, 3508, 300, 300, 16},
      {"Letter at 72 dpi", 72, 612, 792, 72, 72, 16},
      {"A3 at 150 dpi", 150, 1754, 2480, 150, 150, 36},
      {"Letter across at 300 dpi", 300, 3300, 2550, 300, 300, 10},
      {"an unknown device: a Letter page", 0, 0, 0, 0, 0, 16},
      {"a device lying about its page", 300, 5, 5, 300, 300, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HDC dc = c.dpi != 0 ? platform::registerDevice(platform::DeviceCaps{c.dpi, c.dpi, c.width, c.height}) : 0;
    NOTEBOOK view;
    EXPECT_EQ(view.perPage(nullptr, c.askX, c.askY, dc), c.perPage);
    EXPECT_EQ(view.grid().columns * view.grid().rows, c.perPage);
    if (dc != 0) platform::releaseDevice(dc);
  }
}

TEST(NotebookPrint, HeaderShowsTheHeadingWhichPicturesAndTheFooter) {
  Log log;
  recording::Printer printer(log);
  NOTEBOOK view;
  int perPage = view.perPage(nullptr, 300, 300, printer.getDC()->hdc);
  ASSERT_EQ(perPage, 16);
  view.printHeader(&printer, 14, 1, 30, "Travel Images", "Printed by Vellumoire on 12/21/92");
  std::string texts;
  for (const auto& line : log) texts += line + "\n";
  EXPECT_NE(texts.find(" Travel Images |"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Page 2 of 2, pictures 17 to 30 of 30"), std::string::npos) << texts;
  EXPECT_NE(texts.find(" Printed by Vellumoire on 12/21/92 |"), std::string::npos) << texts;
  EXPECT_EQ(printer.grid().columns, view.grid().columns);
  EXPECT_EQ(printer.grid().cellWidth, view.grid().cellWidth);
}

}  // namespace
