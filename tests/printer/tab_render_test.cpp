// A page of thumbnails printed to PDF and rendered back (pdftoppm): every picture shows
// upright, at its own shape, in its own cell.

#include <gtest/gtest.h>

#include <cstdlib>

#include "vellumoire/notebook/notebook.h"
#include "vellumoire/printer/image.h"
#include "outside/printer/page_layout.h"
#include "vellumoire/printer/pdf_printer.h"
#include "tests/printer/encoded_pictures.h"
#include "tests/printer/rendered_page.h"
#include "tests/printer/tab_pictures.h"

using platform::HDC;

namespace {

// Prints tabs of pictures to a PDF, renders the pages back to pixels and measures the picture
// found in each cell. Both tests run the printer in one order: open, ask the view for its page
// capacity, then start, fill and end each page, and finish. The grid the printer reports then
// tells where to look for each cell on the rendered page. A picture passes when its
// width-to-height ratio and the order of its four quarter colours are those of the upright
// picture.
TEST(TabRender, ThumbnailsShowUprightAndUnstretched) {
  PictureTab pictures;
  std::string pdf = pictures.dir.file("page.pdf");
  PdfPrinter printer;
  ASSERT_TRUE(printer.open(pdf.c_str()));
  NOTEBOOK view;
  HDC dc = printer.getDC()->hdc;
  view.perPage(pictures.tab->getCan(), 300, 300, dc);
  printer.startPage();
  view.printHeader(&printer, 7, 0, 7, "Travel Images", "Printed by Vellumoire on 12/21/92");
  int counter = 0;
  ASSERT_EQ(pictures.tab->printPage(&printer, 0, 7, 0, nullptr, &counter, nullptr, 0, nullptr), 1);
  printer.endPage();
  ASSERT_TRUE(printer.finish()) << printer.why();
  TPrinter::Grid grid = printer.grid();

  rendered::Page page;
  ASSERT_TRUE(rendered::render(pdf, 1, 60, 300, pictures.dir.file("page1"), page));
  ASSERT_EQ(page.image.width, 510);

  struct Expected {
    const char* what;
    int width, height;  // the upright shape
  } expected[] = {{"wide JPEG", 60, 40}, {"tall PNG", 30, 60}, {"JPEG on its side", 40, 60},
                  {"BMP", 40, 40}, {"GIF", 80, 20}};
  // The cell number is also the place in the tab, so the expected list must keep the tab's order;
  // of the seven entries printed, the first five are measured.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].what);
    rendered::CellPicture p = rendered::pictureIn(page, page::cellLayout(grid, i, 300, 300));
    ASSERT_TRUE(p.found);
    // The tolerance is 6% of the expected ratio: 1.5 ± 0.09 for the wide JPEG, 4 ± 0.24 for the
    // GIF.
    EXPECT_NEAR(p.width / p.height, static_cast<double>(expected[i].width) / expected[i].height,
                0.06 * expected[i].width / expected[i].height);
    // The ratio cannot show a half turn or a mirroring, nor any turn of the square BMP; the colour
    // order does.
    EXPECT_EQ(p.colours, "red green blue yellow");
  }
  std::string text = pdftest::pdfText(pdf);
  EXPECT_NE(text.find("Travel Images"), std::string::npos);
  EXPECT_NE(text.find("WIDE.JPG"), std::string::npos);
  EXPECT_NE(text.find("Harbour at dusk"), std::string::npos);
  EXPECT_NE(text.find("the picture file is missing"), std::string::npos);
}

TEST(TabRender, EveryFormatInEveryOrientationPrintsUpright) {
  // The checks below pair all[i] with the i-th entry printed, so the added pictures must come
  // first in the tab.
  PictureTab pictures(false);
  struct Picture {
    std::string what;
    std::vector<unsigned char> data;
  };
  std::vector<Picture> all;
  for (int o = 1; o <= 8; ++o) {
    std::string in = " in orientation " + std::to_string(o);
    all.push_back({"JPEG" + in, encoded::orientedJpeg(60, 40, o)});
    all.push_back({"HEIC" + in, encoded::heic(60, 40, o)});
    all.push_back({"HEIC turned by its file" + in, encoded::heicTurnedByFile(60, 40, o)});
    all.push_back({"AVIF" + in, encoded::avif(60, 40, o)});
    all.push_back({"WebP" + in, encoded::webp(60, 40, o)});
    all.push_back({"TIFF" + in, encoded::tiff(60, 40, encoded::TiffLayout::Rgb8, o)});
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_FALSE(all[i].data.empty()) << all[i].what;
    std::string name = std::to_string(i);  // names say nothing of the format
    name.insert(0, 1, 'P').append(".PIC");
    pictures.add(name, &all[i].data, nullptr);
  }
  std::string pdf = pictures.dir.file("all.pdf");
  PdfPrinter printer;
  ASSERT_TRUE(printer.open(pdf.c_str()));
  NOTEBOOK view;
  int perPage = view.perPage(pictures.tab->getCan(), 300, 300, printer.getDC()->hdc);
  // Both page loops step by this count and would never end at zero.
  ASSERT_GT(perPage, 0);
  int total = static_cast<int>(all.size()), counter = 0;
  // With 20 to a page, the 48 pictures would start pages at 0, 20 and 40, the last holding 8.
  for (int first = 0; first < total; first += perPage) {
    printer.startPage();
    view.printHeader(&printer, total - first, first / perPage, total, "Formats Images", "Printed");
    ASSERT_EQ(pictures.tab->printPage(&printer, first, total - first, 0, nullptr, &counter, nullptr, 0, nullptr), 1);
    printer.endPage();
  }
  ASSERT_TRUE(printer.finish()) << printer.why();
  TPrinter::Grid grid = printer.grid();
  for (int first = 0; first < total; first += perPage) {
    rendered::Page page;
    // PDF pages count from 1, so a first picture of 40 at 20 to a page is page 3.
    ASSERT_TRUE(rendered::render(pdf, 1 + first / perPage, 60, 300,
                                 pictures.dir.file("page" + std::to_string(first / perPage)), page));
    for (int i = first; i < total && i < first + perPage; ++i) {
      SCOPED_TRACE(all[static_cast<std::size_t>(i)].what);
      rendered::CellPicture p = rendered::pictureIn(page, page::cellLayout(grid, i - first, 300, 300));
      ASSERT_TRUE(p.found);
      // A picture left on its side would measure about 0.67.
      EXPECT_NEAR(p.width / p.height, 1.5, 0.1);
      EXPECT_EQ(p.colours, "red green blue yellow");
    }
  }
}

}  // namespace
