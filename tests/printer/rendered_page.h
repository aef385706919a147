#pragma once
// A printed PDF page rendered back to pixels (pdftoppm), and the picture found in one cell of
// its grid: its shape and the colours of its four quarters.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "outside/printer/page_layout.h"
#include "tests/printer/pdf_test_util.h"
#include "tests/printer/quarter_colours.h"
#include "testkit/pictures.h"
#include "vellumoire/printer/image.h"

namespace rendered {

using pictures::Rgb;

struct Page {
  vellumoire::Image image;
  double scale = 0;  // rendered pixels per device unit
  Rgb at(int x, int y) const { return quarters::pixelAt(image, x, y); }
};

// Page `number` (from 1) of the PDF at `dpi`, for a printer of `deviceDpi`; false when it
// cannot be rendered.
inline bool render(const std::string& pdf, int number, int dpi, int deviceDpi, const std::string& base, Page& page) {
  std::string png = pdftest::renderPage(pdf, number, dpi, base);
  std::string why;
  if (png.empty() || !vellumoire::decodeImageFile(png.c_str(), 10000, 10000, page.image, why)) return false;
  page.scale = static_cast<double>(dpi) / deviceDpi;
  return true;
}

inline bool paper(const Rgb& c) { return c.r > 235 && c.g > 235 && c.b > 235; }
inline std::string name(const Rgb& c) { return quarters::name(c, 45); }

struct CellPicture {
  bool found = false;
  double width = 0, height = 0;  // rendered pixels
  std::string colours;           // top left, top right, bottom left, bottom right
};

// What is not paper within the cell's box: the picture.
inline CellPicture pictureIn(const Page& page, const page::Cell& cell) {
  int x0 = static_cast<int>(cell.boxX * page.scale), y0 = static_cast<int>(cell.boxY * page.scale);
  int x1 = std::min(page.image.width, static_cast<int>((cell.boxX + cell.boxWidth) * page.scale));
  int y1 = std::min(page.image.height, static_cast<int>((cell.boxY + cell.boxHeight) * page.scale));
  int left = x1, right = x0, top = y1, bottom = y0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (!paper(page.at(x, y))) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  CellPicture p;
  if (left >= right || top >= bottom) return p;
  p.found = true;
  p.width = right - left + 1;
  p.height = bottom - top + 1;
  int qx[2] = {left + static_cast<int>(p.width / 4), left + static_cast<int>(3 * p.width / 4)};
  int qy[2] = {top + static_cast<int>(p.height / 4), top + static_cast<int>(3 * p.height / 4)};
  p.colours = name(page.at(qx[0], qy[0])) + " " + name(page.at(qx[1], qy[0])) + " " +
              name(page.at(qx[0], qy[1])) + " " + name(page.at(qx[1], qy[1]));
  return p;
}

}  // namespace rendered
