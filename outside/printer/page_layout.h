#pragma once
// The layout of printed pages, shared by the printer, the view and the tabs: margins, the
// heading and footer bands, the picture grid and the place of a picture and its two text
// lines within a grid cell. Lengths are device units at the device's resolution.

#include "vellumoire/platform/wintypes.h"
#include "vellumoire/printer/printer.h"

namespace page {

struct Metrics {
  int dpiX, dpiY;
  int width, height;  // the page in device units
};

// What the device context says, with 300 dots per inch and a Letter page where it says
// nothing usable (an unknown device, or a lying one).
Metrics metricsOf(platform::HDC dc);

int fromInches(double inches, int dpi);
int fromPoints(double points, int dpi);
int fromMillimetres(double millimetres, int dpi);

constexpr double MARGIN_INCHES = 0.5;
constexpr double HEADING_BAND_INCHES = 0.6;   // below the top margin: the heading of the page
constexpr double FOOTER_BAND_INCHES = 0.85;   // above the bottom edge: the footer
constexpr double MIN_CELL_WIDTH_INCHES = 1.75;
constexpr double MIN_CELL_HEIGHT_INCHES = 2.25;
constexpr double HEADING_POINTS = 16;
constexpr double PAGE_INFO_POINTS = 9;
constexpr double CAPTION_POINTS = 7;
// The footer's baseline above the bottom edge, and its size (what the album asks for with
// TPrinter::setFooter(text, 16, 8)).
constexpr int FOOTER_MILLIMETRES = 16;
constexpr int FOOTER_POINTS = 8;

// The grid of thumbnails on a picture page: as many cells of at least the minimum size as fit
// between the heading and the footer, at least one.
TPrinter::Grid pictureGrid(const Metrics& metrics);

// Within one cell: the box the picture is fitted into, and the baselines of the file name and
// the caption under it.
struct Cell {
  int boxX, boxY, boxWidth, boxHeight;
  int textX, textWidth;  // textX is the middle of the cell
  int nameBaseline, captionBaseline;
};
Cell cellLayout(const TPrinter::Grid& grid, int index, int dpiX, int dpiY);

// A picture of width x height fitted into a box, keeping its aspect ratio, centred.
struct Rect {
  int x, y, width, height;
};
Rect fitInto(int boxX, int boxY, int boxWidth, int boxHeight, int width, int height);

}  // namespace page
