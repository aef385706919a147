// The layout of printed pages.

#include "outside/printer/page_layout.h"

#include <algorithm>
#include <cmath>

#include "outside/platform/devcaps.h"

using platform::GetDeviceCaps;
using platform::HDC;
using platform::HORZRES;
using platform::LOGPIXELSX;
using platform::LOGPIXELSY;
using platform::VERTRES;

namespace page {

namespace {

// Turns a device's resolution and page size into the integer positions used for drawing. metricsOf
// reads the device and replaces values it does not accept, pictureGrid divides the page it
// describes into cells, cellLayout places a picture box and two text lines in one cell, and
// fitInto centres a picture in such a box. The functions share no state; each works from its
// arguments, apart from the device query in metricsOf.
constexpr int DEFAULT_DPI = 300;
constexpr int MAX_DPI = 4800;
constexpr double LETTER_WIDTH_INCHES = 8.5;
constexpr double LETTER_HEIGHT_INCHES = 11.0;
constexpr double MAX_PAGE_INCHES = 200.0;

// A value out of range is replaced, not moved to the nearest limit: 0 and 9600 both become 300.
int clampedDpi(int dpi) { return dpi > 0 && dpi <= MAX_DPI ? dpi : DEFAULT_DPI; }

}  // namespace

// Rounds to the nearest unit; at 300 dpi, 7 points are 29.17 units and give 29.
int fromInches(double inches, int dpi) { return static_cast<int>(std::lround(inches * dpi)); }
int fromPoints(double points, int dpi) { return fromInches(points / 72.0, dpi); }
int fromMillimetres(double millimetres, int dpi) { return fromInches(millimetres / 25.4, dpi); }

Metrics metricsOf(HDC dc) {
  Metrics m;
  m.dpiX = clampedDpi(GetDeviceCaps(dc, LOGPIXELSX));
  m.dpiY = clampedDpi(GetDeviceCaps(dc, LOGPIXELSY));
  m.width = GetDeviceCaps(dc, HORZRES);
  m.height = GetDeviceCaps(dc, VERTRES);
  // A page smaller than its margins, or larger than any paper, is not believed.
  if (m.width < fromInches(3, m.dpiX) || m.width > fromInches(MAX_PAGE_INCHES, m.dpiX) ||
      m.height < fromInches(3, m.dpiY) || m.height > fromInches(MAX_PAGE_INCHES, m.dpiY)) {
    // One bad dimension replaces both, so the page keeps a real paper's shape: 2550 x 3300 at 300
    // dpi.
    m.width = fromInches(LETTER_WIDTH_INCHES, m.dpiX);
    m.height = fromInches(LETTER_HEIGHT_INCHES, m.dpiY);
  }
  return m;
}

// A Letter page at 300 dpi leaves 2250 x 2715 units. With minimum cells of 525 x 675 that makes 4
// columns and 4 rows, of 562 x 678 each; the division's remainder stays empty at the right and
// bottom.
TPrinter::Grid pictureGrid(const Metrics& m) {
  TPrinter::Grid g;
  int margin = fromInches(MARGIN_INCHES, m.dpiX);
  int top = fromInches(MARGIN_INCHES + HEADING_BAND_INCHES, m.dpiY);
  int bottom = m.height - fromInches(FOOTER_BAND_INCHES, m.dpiY);
  int usableWidth = std::max(m.width - 2 * margin, 1);
  int usableHeight = std::max(bottom - top, 1);
  g.columns = std::max(usableWidth / std::max(fromInches(MIN_CELL_WIDTH_INCHES, m.dpiX), 1), 1);
  g.rows = std::max(usableHeight / std::max(fromInches(MIN_CELL_HEIGHT_INCHES, m.dpiY), 1), 1);
  g.left = margin;
  g.top = top;
  g.cellWidth = usableWidth / g.columns;
  g.cellHeight = usableHeight / g.rows;
  return g;
}

// Cells are numbered along the rows: with 4 columns, index 5 is column 1, row 1. The row is not
// checked against g.rows, so the caller must start a new page in time.
Cell cellLayout(const TPrinter::Grid& g, int index, int dpiX, int dpiY) {
  dpiX = clampedDpi(dpiX);
  dpiY = clampedDpi(dpiY);
  int columns = std::max(g.columns, 1);
  int column = index % columns;
  int row = index / columns;
  int x = g.left + column * g.cellWidth;
  int y = g.top + row * g.cellHeight;
  int pad = fromInches(0.08, dpiX);
  int line = fromPoints(CAPTION_POINTS * 1.35, dpiY);
  Cell c;
  c.boxX = x + pad;
  c.boxY = y + pad;
  c.boxWidth = std::max(g.cellWidth - 2 * pad, 1);
  // Three pads: above the picture, between it and the name, and below the caption. A cell 678 high
  // at 300 dpi keeps 678 - 72 - 78 = 528.
  c.boxHeight = std::max(g.cellHeight - 3 * pad - 2 * line, 1);
  c.textX = x + g.cellWidth / 2;
  c.textWidth = c.boxWidth;
  c.nameBaseline = c.boxY + c.boxHeight + pad + line - fromPoints(CAPTION_POINTS * 0.3, dpiY);
  c.captionBaseline = c.nameBaseline + line;
  return c;
}

Rect fitInto(int boxX, int boxY, int boxWidth, int boxHeight, int width, int height) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
    return Rect{boxX, boxY, 0, 0};
  // Compare boxWidth / boxHeight with width / height without rounding first.
  long long wide = static_cast<long long>(boxWidth) * height;
  long long tall = static_cast<long long>(boxHeight) * width;
  int w, h;
  if (wide <= tall) {  // the width decides
    w = boxWidth;
    // Adding half the divisor rounds to nearest; the minimum of 1 keeps a very flat picture from
    // vanishing.
    h = static_cast<int>(std::max<long long>(1, (static_cast<long long>(boxWidth) * height + width / 2) / width));
  } else {
    h = boxHeight;
    w = static_cast<int>(std::max<long long>(1, (static_cast<long long>(boxHeight) * width + height / 2) / height));
  }
  return Rect{boxX + (boxWidth - w) / 2, boxY + (boxHeight - h) / 2, w, h};
}

}  // namespace page
