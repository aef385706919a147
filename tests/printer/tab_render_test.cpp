// A page of thumbnails printed to PDF and rendered back (pdftoppm): every picture shows
// upright, at its own shape, in its own cell.

#include <gtest/gtest.h>

#include <cstdlib>

#include "vellumoire/notebook/notebook.h"
#include "vellumoire/printer/image.h"
#include "outside/printer/page_layout.h"
#include "vellumoire/printer/pdf_printer.h"
#include "tests/printer/tab_pictures.h"

namespace {

using pictures::Rgb;

struct Page {
  Image image;
  double scale;  // rendered pixels per device unit
  Rgb at(int x, int y) const {
    std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
    return Rgb{static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
               static_cast<unsigned char>(p)};
  }
};

bool paper(const Rgb& c) { return c.r > 235 && c.g > 235 && c.b > 235; }
bool near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) < 45 && std::abs(a.g - b.g) < 45 && std::abs(a.b - b.b) < 45;
}
std::string name(const Rgb& c) {
  if (near(c, pictures::RED)) return "red";
  if (near(c, pictures::GREEN)) return "green";
  if (near(c, pictures::BLUE)) return "blue";
  if (near(c, pictures::YELLOW)) return "yellow";
  return "other";
}

TEST(TabRender, ThumbnailsShowUprightAndUnstretched) {
  PictureTab pictures;
  std::string pdf = pictures.dir.file("page.pdf");
  PdfPrinter printer;
  ASSERT_EQ(printer.open(pdf.c_str()), 0);
  NOTEBOOK view;
  HDC dc = printer.getDC()->hdc;
  view.perPage(pictures.tab->getCan(), 300, 300, dc);
  printer.startPage();
  view.printHeader(&printer, 7, 0, 7, "Travel Images", "Printed by Vellumoire on 12/21/92");
  int counter = 0;
  ASSERT_EQ(pictures.tab->printPage(&printer, 0, 7, 0, nullptr, &counter, nullptr, 0, nullptr), 1);
  printer.endPage();
  ASSERT_EQ(printer.finish(), 0) << printer.why();
  TPrinter::Grid grid = printer.grid();

  std::string png = pdftest::renderPage(pdf, 1, 60, pictures.dir.file("page1"));
  ASSERT_FALSE(png.empty());
  Page page;
  std::string why;
  ASSERT_TRUE(decodeImageFile(png.c_str(), 10000, 10000, page.image, why)) << why;
  page.scale = 60.0 / 300.0;
  ASSERT_EQ(page.image.width, 510);

  struct Expected {
    const char* what;
    int width, height;  // the upright shape
  } expected[] = {{"wide JPEG", 60, 40}, {"tall PNG", 30, 60}, {"JPEG on its side", 40, 60},
                  {"BMP", 40, 40}, {"GIF", 80, 20}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].what);
    page::Cell cell = page::cellLayout(grid, i, 300, 300);
    int x0 = static_cast<int>(cell.boxX * page.scale), y0 = static_cast<int>(cell.boxY * page.scale);
    int x1 = static_cast<int>((cell.boxX + cell.boxWidth) * page.scale);
    int y1 = static_cast<int>((cell.boxY + cell.boxHeight) * page.scale);
    // What is not paper within the cell's box: the picture.
    int left = x1, right = x0, top = y1, bottom = y0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!paper(page.at(x, y))) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_LT(left, right);
    double w = right - left + 1, h = bottom - top + 1;
    EXPECT_NEAR(w / h, static_cast<double>(expected[i].width) / expected[i].height,
                0.06 * expected[i].width / expected[i].height);
    int qx[2] = {left + static_cast<int>(w / 4), left + static_cast<int>(3 * w / 4)};
    int qy[2] = {top + static_cast<int>(h / 4), top + static_cast<int>(3 * h / 4)};
    EXPECT_EQ(name(page.at(qx[0], qy[0])) + " " + name(page.at(qx[1], qy[0])) + " " +
                  name(page.at(qx[0], qy[1])) + " " + name(page.at(qx[1], qy[1])),
              "red green blue yellow");
  }
  std::string text = pdftest::pdfText(pdf);
  EXPECT_NE(text.find("Travel Images"), std::string::npos);
  EXPECT_NE(text.find("WIDE.JPG"), std::string::npos);
  EXPECT_NE(text.find("Harbour at dusk"), std::string::npos);
  EXPECT_NE(text.find("the picture file is missing"), std::string::npos);
}

}  // namespace
